#pragma once

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace legion {

// The kind of device the game runs on; some behaviour (the back key) exists on one only.
enum class Platform { Desktop, Android, IOS };

constexpr Platform BuildPlatform() {
#if defined(__ANDROID__)
    return Platform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return Platform::IOS;
#else
    return Platform::Desktop;
#endif
}

}  // namespace legion
