// Each line of analytics-outbox.jsonl is one event:
//
//   {"seq":12,"name":"Level_Progression","params":{"Level_Start":"7"},"time":"2026-12-22T22:36:18.123Z"}
//
// Sequence numbers rise by one per event and never repeat, across runs too. A line that is not such
// an object, or whose number does not rise, is damaged: it is dropped with a warning when the outbox
// is next opened. Lines are appended with one write each and no fsync, so a killed game loses
// nothing; only a power cut can cut the last line short, and the next opening drops it.

#include "platform/services/analytics_outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/utc_time.h"
#include "platform/core/whole_file.h"

namespace legion {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace {

constexpr std::size_t maxMarkBytes = 64;
// Hundreds of thousands of events: far more than a player makes between two deliveries.
constexpr std::size_t maxOutboxBytes = 64 << 20;

// Why a line is not an event, or nothing when it is one that follows `previous`.
std::optional<std::string> LineProblem(const Json& event, uint64_t previous) {
    if (!event.is_object()) return "not a JSON object";
    const auto sequence = event.find("seq");
    if (sequence == event.end() || !sequence->is_number_unsigned()) return "no sequence number";
    if (sequence->get<uint64_t>() <= previous) return "its sequence number does not rise";
    const auto name = event.find("name");
    if (name == event.end() || !name->is_string()) return "no event name";
    const auto time = event.find("time");
    if (time == event.end() || !time->is_string()) return "no time";
    const auto params = event.find("params");
    if (params == event.end() || !params->is_object()) return "no parameters";
    for (const auto& [key, value] : params->items()) {
        if (!value.is_string()) return "parameter values must be texts";
    }
    return std::nullopt;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::optional<std::string> AppendToFile(const fs::path& file, std::string_view text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot open " + QuotedPath(file) + ": " + ErrnoText(errno);
    std::optional<std::string> problem;
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            problem = "cannot write " + QuotedPath(file) + ": " + ErrnoText(errno);
            break;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    if (::close(fd) != 0 && !problem) problem = "cannot write " + QuotedPath(file) + ": " + ErrnoText(errno);
    return problem;
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(const fs::path& folder)
    : file(folder / fileName), deliveredFile(folder / deliveredFileName) {
    std::error_code folderError;
    fs::create_directories(folder, folderError);
    if (folderError) {
        Log::Error("cannot create the data folder " + QuotedPath(folder) + " for analytics events: " +
                   folderError.message());
    }
    ReadDeliveryMark();
    ReadOutbox();
}

void AnalyticsOutbox::ReadDeliveryMark() {
    const WholeFile read = ReadWholeFile(deliveredFile, maxMarkBytes);
    if (!read.present) return;
    std::string problem = read.problem;
    if (problem.empty()) {
        std::string_view digits = read.text;
        if (digits.ends_with('\n')) digits.remove_suffix(1);
        uint64_t value = 0;
        bool valid = !digits.empty() && digits.size() <= 19;
        for (const char c : digits) {
            valid = valid && c >= '0' && c <= '9';
            value = value * 10 + static_cast<uint64_t>(c - '0');
        }
        if (valid) {
            deliveredAtOpen = value;
            return;
        }
        problem = "does not hold a sequence number";
    }
    Log::Warning("analytics delivery mark " + QuotedPath(deliveredFile) + " " + problem +
                 "; the events still in the outbox will be delivered again");
}

void AnalyticsOutbox::ReadOutbox() {
    nextSequence = deliveredAtOpen + 1;
    const WholeFile read = ReadWholeFile(file, maxOutboxBytes);
    if (!read.present) return;
    if (!read.problem.empty()) {
        Log::Error("analytics outbox " + QuotedPath(file) + " " + read.problem +
                   "; the events in it are not delivered and new ones are added after them");
        return;
    }

    uint64_t last = 0;
    std::size_t damaged = 0;
    std::string firstDamage;
    std::string kept;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < read.text.size()) {
        std::size_t end = read.text.find('\n', start);
        if (end == std::string::npos) end = read.text.size();
        const std::string_view line(read.text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        const Json event = Json::parse(line, nullptr, false);
        const std::optional<std::string> problem =
            event.is_discarded() ? std::optional<std::string>("not valid JSON") : LineProblem(event, last);
        if (problem) {
            if (damaged++ == 0) firstDamage = "line " + std::to_string(lineNumber) + ": " + *problem;
            continue;
        }
        last = event["seq"].get<uint64_t>();
        if (last <= deliveredAtOpen) continue;
        undelivered.push_back({last, std::string(line)});
        kept.append(line).push_back('\n');
    }
    nextSequence = std::max(last, deliveredAtOpen) + 1;

    if (damaged > 0) {
        Log::Warning("analytics outbox " + QuotedPath(file) + " has " + std::to_string(damaged) +
                     " damaged line(s), which are dropped (first at " + firstDamage + ")");
    }
    if (kept == read.text) return;
    if (const std::optional<std::string> problem = ReplaceWholeFile(file, kept)) {
        Log::Error("cannot rewrite the analytics outbox without its delivered events (" + *problem + ")");
        startWithNewline = !read.text.ends_with('\n');
    }
}

AnalyticsOutbox::Appended AnalyticsOutbox::Append(const std::string& name, const Params& params,
                                                  std::chrono::system_clock::time_point when) {
    OrderedJson event;
    event["seq"] = nextSequence;
    event["name"] = name;
    event["params"] = OrderedJson::object();
    for (const auto& [key, value] : params) event["params"][key] = value;
    event["time"] = UtcTimestamp(when);

    Appended appended;
    appended.event.sequence = nextSequence++;
    appended.event.line = event.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    std::string text = startWithNewline ? "\n" : "";
    text.append(appended.event.line).push_back('\n');
    appended.problem = AppendToFile(file, text);
    if (!appended.problem) startWithNewline = false;
    return appended;
}

std::optional<std::string> AnalyticsOutbox::MarkDelivered(uint64_t sequence) {
    return ReplaceWholeFile(deliveredFile, std::to_string(sequence) + "\n");
}

}  // namespace legion
