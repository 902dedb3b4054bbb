/*
 * Replaces the log's sink for the lifetime of an object and keeps what passes through, for tests
 * to read or count by level.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace legion {

// Collects every log line while alive, then puts the default output back.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture() {
        // The text is copied because a string_view does not own its characters. The sink holds
        // this object's address, which is why copying is deleted.
        Log::SetSink([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { Log::SetSink(nullptr); }

    const std::vector<Line>& Lines() const { return lines_; }

    std::size_t Count(LogLevel level) const {
        std::size_t count = 0;
        for (const Line& line : lines_) {
            count += line.level == level ? 1 : 0;
        }
        return count;
    }

private:
    std::vector<Line> lines_;
};

}  // namespace legion
