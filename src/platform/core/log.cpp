/*
 * Filters log messages by level and hands each to the installed sink or, without one, to stderr as
 * a prefixed line. The public calls all go through Write, which shares one state with the setters.
 * The mutex guards the sink, while the threshold is atomic and needs no lock.
 */
#include "platform/core/log.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>

namespace legion {

namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink sink;
    std::atomic<LogLevel> threshold{LogLevel::Debug};
};

LogState& State() {
    // Built on first use, so code that logs during static initialization finds it ready.
    static LogState state;
    return state;
}

std::string_view Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "legion: warning: ";
        case LogLevel::Error: return "legion: error: ";
        case LogLevel::Debug: return "legion: debug: ";
        case LogLevel::Info: break;
    }
    return "legion: ";
}

void WriteToStderr(LogLevel level, std::string_view message) {
    // One write per line keeps lines from different threads or processes from interleaving.
    std::string line(Prefix(level));
    line.append(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    // Messages below the threshold leave before the lock, so they never wait for another thread.
    if (level < state.threshold.load(std::memory_order_relaxed)) return;
    // Held while the sink runs, so sink calls never overlap and SetSink waits for a running one.
    // The mutex is not recursive: a sink must not log or call SetSink itself.
    std::lock_guard lock(state.mutex);
    if (state.sink) {
        state.sink(level, message);
    } else {
        WriteToStderr(level, message);
    }
}

#ifndef NDEBUG
bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    constexpr std::string_view tracerKey = "TracerPid:";
    while (std::getline(status, line)) {
        if (line.starts_with(tracerKey)) {
            // Linux gives the tracing process's id here, and 0 when there is none.
            return std::strtol(line.c_str() + tracerKey.size(), nullptr, 10) != 0;
        }
    }
    // Without a readable status file, the answer is no debugger.
    return false;
}
#endif

}  // namespace

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::SetSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

void Log::SetThreshold(LogLevel lowest) { State().threshold.store(lowest, std::memory_order_relaxed); }

LogLevel Log::Threshold() { return State().threshold.load(std::memory_order_relaxed); }

void Log::BreakRequest([[maybe_unused]] std::string_view why) {
#ifndef NDEBUG
    std::string message = "break request: ";
    message.append(why);
    Error(message);
    // Unhandled, SIGTRAP ends the process, so it is raised only when a debugger is there to catch
    // it.
    if (DebuggerAttached()) {
        std::raise(SIGTRAP);
    }
#endif
}

}  // namespace legion
