/*
 * Decides when a batch may go and what its answer means, while the caller does the sending and
 * passes in the time. Take copies events from the front of the queue and leaves them there; Answer
 * then removes them, sets a pause or stops delivery.
 */
#include "platform/services/analytics_batches.h"

#include <algorithm>

namespace legion {

// A ceiling below the first delay is raised to it, and a batch holds at least one event, so that
// Take can read the entry at count - 1.
AnalyticsBatches::AnalyticsBatches(std::chrono::milliseconds firstRetryDelayIn, std::chrono::milliseconds maxRetryDelayIn,
                                   std::size_t maxBatchIn)
    : firstRetryDelay(firstRetryDelayIn),
      maxRetryDelay(std::max(maxRetryDelayIn, firstRetryDelayIn)),
      maxBatch(std::max<std::size_t>(maxBatchIn, 1)),
      pause(firstRetryDelayIn) {}

void AnalyticsBatches::Add(OutboxEvent event) { queue.push_back(std::move(event)); }

std::optional<AnalyticsBatches::Batch> AnalyticsBatches::Take(Clock::time_point now, const std::string& start) {
    if (refused || inFlight > 0 || queue.empty() || now < retryAt) return std::nullopt;
    Batch batch;
    batch.count = std::min(queue.size(), maxBatch);
    batch.last = queue[batch.count - 1].sequence;
    batch.body = Body(start, queue, batch.count);
    inFlight = batch.count;
    return batch;
}

AnalyticsBatches::Outcome AnalyticsBatches::Answer(long status, Clock::time_point now) {
    const Outcome outcome = Judge(status);
    const std::size_t answered = inFlight;
    inFlight = 0;
    switch (outcome) {
        case Outcome::Delivered:
            // Add only appends, so the events sent are still the first ones, even when others
            // arrived meanwhile.
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(std::min(answered, queue.size())));
            failing = false;
            pause = firstRetryDelay;
            retryAt = {};
            break;
        case Outcome::KeyRefused: refused = true; break;
        case Outcome::Retry:
            failing = true;
            retryAt = now + pause;
            // With a first delay of 1 s and a ceiling of 5 s, the pauses run 1, 2, 4, 5, 5 s.
            pause = std::min(pause * 2, maxRetryDelay);
            break;
    }
    return outcome;
}

std::chrono::milliseconds AnalyticsBatches::Wait(Clock::time_point now) const {
    if (now >= retryAt) return std::chrono::milliseconds(0);
    // Rounded up, as 0.4 ms cut to 0 would tell the caller to try while Take still refuses.
    return std::chrono::ceil<std::chrono::milliseconds>(retryAt - now);
}

std::string AnalyticsBatches::Body(const std::string& start, const std::deque<OutboxEvent>& events, std::size_t count) {
    std::string body = start;
    count = std::min(count, events.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) body.push_back(',');
        body.append(events[i].line);
    }
    body.append("]}");
    return body;
}

AnalyticsBatches::Outcome AnalyticsBatches::Judge(long status) {
    if (status >= 200 && status < 300) return Outcome::Delivered;
    if (status == 401 || status == 403) return Outcome::KeyRefused;
    return Outcome::Retry;
}

}  // namespace legion
