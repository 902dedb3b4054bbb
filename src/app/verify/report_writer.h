#pragma once

#include <string>

#include "app/verify/level_report.h"

namespace legion::app {

enum class ReportFormat { Text, Json };

// One line per level: words and numbers for a person, or a JSON object for a script.
class ReportWriter {
public:
    ReportWriter() = delete;

    static std::string Line(const LevelReport& report, ReportFormat format);
};

}  // namespace legion::app
