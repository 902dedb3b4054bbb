#pragma once

#include <functional>
#include <string_view>

namespace legion {

enum class LogLevel { Debug, Info, Warning, Error };

// The one way the engine and game report what happens. Lines go to stderr unless a sink is set;
// lines below the threshold (Debug unless set: every line) go nowhere.
class Log {
public:
    // Called with the logging lock held, so a sink sees one line at a time and must not log itself.
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);

    // A null sink restores the default stderr output.
    static void SetSink(Sink sink);

    static void SetThreshold(LogLevel lowest);
    static LogLevel Threshold();

    // Marks a state that should never happen, for the developer to look at. Release builds ignore it;
    // other builds log it and stop in the debugger when one is attached.
    static void BreakRequest(std::string_view why);
};

}  // namespace legion
