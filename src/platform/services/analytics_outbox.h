#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace legion {

// One recorded event: its sequence number and its line in the outbox, a JSON object.
struct OutboxEvent {
    uint64_t sequence = 0;
    std::string line;
};

// The local record of analytics events in the data folder. analytics-outbox.jsonl holds one JSON
// line per event, written the moment it is sent; analytics-outbox.delivered holds the highest
// sequence number delivered so far. Opening reads both, rewrites the outbox without delivered or
// damaged lines and continues the sequence where the last run stopped.
// Append belongs to the thread that sends events, MarkDelivered to the one that delivers them.
class AnalyticsOutbox {
public:
    using Params = std::map<std::string, std::string>;

    struct Appended {
        OutboxEvent event;
        std::optional<std::string> problem;  // the event keeps its number even when writing fails
    };

    explicit AnalyticsOutbox(const std::filesystem::path& folder);
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // What opening found: the events not yet delivered, oldest first, and the delivery mark.
    const std::vector<OutboxEvent>& Undelivered() const { return undelivered; }
    uint64_t DeliveredUpTo() const { return deliveredAtOpen; }

    Appended Append(const std::string& name, const Params& params, std::chrono::system_clock::time_point when);
    // Records that every event up to `sequence` has been delivered. Returns what went wrong, if anything.
    std::optional<std::string> MarkDelivered(uint64_t sequence);

    // False when the outbox file is there but cannot be the outbox (not a regular file, a link,
    // unreadable): nothing is recorded then, and the file is left as it is.
    bool Usable() const { return usable; }
    const std::filesystem::path& File() const { return file; }
    const std::filesystem::path& DeliveredFile() const { return deliveredFile; }

    static constexpr const char* fileName = "analytics-outbox.jsonl";
    static constexpr const char* deliveredFileName = "analytics-outbox.delivered";
    // Opening keeps at most this many undelivered events, the newest.
    static constexpr std::size_t maxUndelivered = 100000;
    static constexpr std::size_t maxUndeliveredBytes = std::size_t{16} << 20;
    // A stored number (a line's or the delivery mark) above this is damage: about a trillion
    // events, far beyond any player, and far below the numbers new events may still take.
    static constexpr uint64_t maxStoredSequence = uint64_t{1} << 40;
    // New numbers stop here, exactly representable in any JSON reader, so they can never wrap.
    static constexpr uint64_t maxSequence = (uint64_t{1} << 53) - 1;

private:
    void ReadDeliveryMark();
    void ReadOutbox();

    std::filesystem::path file;
    std::filesystem::path deliveredFile;
    uint64_t deliveredAtOpen = 0;
    uint64_t nextSequence = 1;
    std::vector<OutboxEvent> undelivered;
    // Set when a line cut off by a crash could not be rewritten away, so the next line starts afresh.
    bool startWithNewline = false;
    bool usable = true;
};

}  // namespace legion
