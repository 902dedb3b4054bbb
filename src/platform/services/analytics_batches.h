#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/services/analytics_outbox.h"

namespace legion {

// The events waiting for delivery, one batch at a time, and the pause before the next try: the
// delivery rules without a thread or a network, for a caller that sends a batch and reports its
// answer later (the browser's fetch). A batch leaves the queue only when the service accepted it.
class AnalyticsBatches {
public:
    using Clock = std::chrono::steady_clock;
    enum class Outcome { Delivered, Retry, KeyRefused };

    struct Batch {
        std::size_t count = 0;
        uint64_t last = 0;  // the sequence number to mark once the service accepted the batch
        std::string body;
    };

    AnalyticsBatches(std::chrono::milliseconds firstRetryDelay, std::chrono::milliseconds maxRetryDelay, std::size_t maxBatch);

    void Add(OutboxEvent event);
    // The next batch to send, when none is in flight, the pause after a failure is over and the
    // key was not refused. The body is `start`, the events' lines joined by commas, and "]}".
    std::optional<Batch> Take(Clock::time_point now, const std::string& start);
    // The answer to the batch in flight: 2xx drops it from the queue, 401 and 403 stop delivery,
    // anything else (0 for no answer) keeps it and doubles the pause up to the ceiling.
    Outcome Answer(long status, Clock::time_point now);

    // How long until Take may give a batch again; zero when it may now.
    std::chrono::milliseconds Wait(Clock::time_point now) const;
    bool InFlight() const { return inFlight > 0; }
    bool Refused() const { return refused; }
    bool Failing() const { return failing; }
    std::size_t Waiting() const { return queue.size(); }

    static Outcome Judge(long status);
    // A request's body: `start`, the first `count` events' lines joined by commas, and "]}". The
    // threaded client and the browser's batches send the same bodies through this one place.
    static std::string Body(const std::string& start, const std::deque<OutboxEvent>& events, std::size_t count);

private:
    std::chrono::milliseconds firstRetryDelay;
    std::chrono::milliseconds maxRetryDelay;
    std::size_t maxBatch;
    std::chrono::milliseconds pause;
    Clock::time_point retryAt{};
    std::deque<OutboxEvent> queue;
    std::size_t inFlight = 0;  // events of the batch sent and not answered yet
    bool failing = false;
    bool refused = false;
};

}  // namespace legion
