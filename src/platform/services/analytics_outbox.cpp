// Each line of analytics-outbox.jsonl is one event:
//
//   {"seq":12,"name":"Level_Progression","params":{"Level_Start":"7"},"time":"2026-12-22T22:36:18.123Z"}
//
// Sequence numbers rise by one per event and never repeat, across runs too. A line that is not such
// an object, is longer than any event, carries a number past the stored range or one that does not
// rise, is damaged: it is dropped with a warning when the outbox is next opened, and the lines after
// it are judged on their own. Lines are appended with one write each and no fsync, so a killed game
// loses nothing; only a power cut can cut the last line short, and the next opening drops it.
//
// The outbox holds at most maxUndelivered events (and maxUndeliveredBytes of lines): opening keeps
// the newest of them and drops the oldest, with one line saying how many, so a service that never
// answers cannot fill the disk.

#include "platform/services/analytics_outbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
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
// An event line is about a hundred bytes; a longer line is damage, not an event.
constexpr std::size_t maxLineBytes = 4 * 1024;

// Why a line is not an event, or nothing when it is one that follows `previous`.
std::optional<std::string> LineProblem(const Json& event, uint64_t previous) {
    if (!event.is_object()) return "not a JSON object";
    const auto sequence = event.find("seq");
    if (sequence == event.end() || !sequence->is_number_unsigned()) return "no sequence number";
    if (sequence->get<uint64_t>() > AnalyticsOutbox::maxStoredSequence) return "its sequence number is out of range";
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
    const OpenedForAppend opened = OpenRegularForAppend(file);
    if (opened.fd < 0) return QuotedPath(file) + " " + opened.problem;
    const int fd = opened.fd;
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

// Hands each line of a file to `take`, reading a block at a time, so neither a huge outbox nor one
// endless line is ever held whole. A line longer than maxLineBytes comes as `tooLong` (its text
// empty). Returns what went wrong, or nothing; a missing file is `missing`.
struct LineFileResult {
    bool missing = false;
    std::string problem;
};

template <class Take>
LineFileResult ReadLines(const fs::path& file, Take take) {
    LineFileResult result;
    // No link is followed and a FIFO is never waited on: the outbox is the game's own file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            result.missing = true;
        } else {
            result.problem = errno == ELOOP ? "is a symbolic link" : "cannot be opened: " + ErrnoText(errno);
        }
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.problem = "is not a regular file";
        return result;
    }
    std::array<char, 64 * 1024> buffer{};
    std::string line;
    bool tooLong = false;
    while (true) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            result.problem = "cannot be read: " + ErrnoText(errno);
            break;
        }
        if (count == 0) {
            if (tooLong || !line.empty()) take(std::string_view(line), tooLong, false);
            break;
        }
        std::string_view block(buffer.data(), static_cast<std::size_t>(count));
        while (!block.empty()) {
            const std::size_t end = block.find('\n');
            const std::string_view part = block.substr(0, end);
            if (!tooLong && line.size() + part.size() <= maxLineBytes) {
                line.append(part);
            } else {
                tooLong = true;
                line.clear();
            }
            if (end == std::string_view::npos) break;
            take(std::string_view(line), tooLong, true);
            line.clear();
            tooLong = false;
            block.remove_prefix(end + 1);
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(const fs::path& folder) : file(folder / fileName), deliveredFile(folder / deliveredFileName) {
    std::error_code folderError;
    fs::create_directories(folder, folderError);
    if (folderError) {
        Log::Error("cannot create the data folder " + QuotedPath(folder) + " for analytics events: " + folderError.message());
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
        if (valid && value <= maxStoredSequence) {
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
    uint64_t last = 0;
    std::size_t damaged = 0;
    std::string firstDamage;
    std::size_t lineNumber = 0;
    std::size_t dropped = 0;
    bool changed = false;  // whether the file holds anything that is not kept
    bool endsWithNewline = true;
    std::deque<OutboxEvent> kept;
    std::size_t keptBytes = 0;
    const LineFileResult read = ReadLines(file, [&](std::string_view line, bool tooLong, bool ended) {
        ++lineNumber;
        // A last line without its newline is rewritten with one, so the next event starts afresh.
        endsWithNewline = ended;
        changed = changed || !ended;
        if (line.empty() && !tooLong) {
            changed = true;
            return;
        }
        std::optional<std::string> problem;
        Json event;
        if (tooLong) {
            problem = "longer than " + std::to_string(maxLineBytes) + " bytes";
        } else {
            event = Json::parse(line, nullptr, false);
            problem = event.is_discarded() ? std::optional<std::string>("not valid JSON") : LineProblem(event, last);
        }
        if (problem) {
            changed = true;
            if (damaged++ == 0) firstDamage = "line " + std::to_string(lineNumber) + ": " + *problem;
            return;
        }
        last = event["seq"].get<uint64_t>();
        if (last <= deliveredAtOpen) {
            changed = true;
            return;
        }
        kept.push_back({last, std::string(line)});
        keptBytes += line.size();
        while (kept.size() > maxUndelivered || keptBytes > maxUndeliveredBytes) {
            keptBytes -= kept.front().line.size();
            kept.pop_front();
            ++dropped;
            changed = true;
        }
    });
    if (read.missing) return;
    if (!read.problem.empty()) {
        usable = false;
        Log::Error("analytics outbox " + QuotedPath(file) + " " + read.problem +
                   "; analytics stays off and the file is left alone");
        return;
    }
    nextSequence = std::max(last, deliveredAtOpen) + 1;
    undelivered.assign(kept.begin(), kept.end());

    if (damaged > 0) {
        Log::Warning("analytics outbox " + QuotedPath(file) + " has " + std::to_string(damaged) +
                     " damaged line(s), which are dropped (first at " + firstDamage + ")");
    }
    if (dropped > 0) {
        Log::Warning("analytics outbox " + QuotedPath(file) + " held more than " + std::to_string(maxUndelivered) +
                     " undelivered events or " + std::to_string(maxUndeliveredBytes >> 20) + " MiB of them; the oldest " +
                     std::to_string(dropped) + " are dropped");
    }
    if (!changed) return;
    std::string text;
    for (const OutboxEvent& event : undelivered) text.append(event.line).push_back('\n');
    if (const std::optional<std::string> problem = ReplaceWholeFile(file, text)) {
        Log::Error("cannot rewrite the analytics outbox without its delivered events (" + *problem + ")");
        startWithNewline = !endsWithNewline;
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
    if (nextSequence > maxSequence) {
        appended.problem = "the outbox has used up its sequence numbers";
        return appended;
    }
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
