#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/motion_clip.h"
#include "platform/animation/animation_controller.h"

namespace legion {

// What a load gave: the asset, if anything usable was read, and every problem found, each
// naming the file, the place in it and what was expected. A part that is wrong (a state, a
// transition, a key) is left out and reported; the rest still loads. The caller logs.
template <class T>
struct AnimationLoadResult {
    std::shared_ptr<const T> asset;
    std::vector<std::string> errors;

    bool Ok() const { return asset && errors.empty(); }
};

// Clip and controller files as described in docs/animation-format.md, read straight from a path
// for tools. A controller names its clip files relative to its own folder and may not reach
// outside it. Content loads them through the asset library instead (kinds "clip" and
// "controller"), where a file with any problem gives nothing and clips are shared by path.
AnimationLoadResult<MotionClip> LoadMotionClip(const std::filesystem::path& path);
AnimationLoadResult<AnimationController> LoadAnimationController(const std::filesystem::path& path);

}  // namespace legion
