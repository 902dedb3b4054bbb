#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/analytics_batches.h"
#include "platform/services/analytics_outbox.h"

namespace legion {

enum class AnalyticsLogLevel { Verbose, Info, Warning, Error };

// How the client behaves. Logging and its level decide what the client itself logs: verbose logs
// every event. Crash reporting and messaging have no local part; they travel with every delivery,
// so the service knows what the game asked of it.
struct AnalyticsSwitches {
    bool crashReporting = false;
    bool logging = false;
    AnalyticsLogLevel logLevel = AnalyticsLogLevel::Warning;
    bool messaging = false;
};

// Where the outbox is delivered. An empty endpoint keeps events in the outbox only.
struct AnalyticsDelivery {
    std::string endpoint;
    std::chrono::milliseconds firstRetryDelay{2000};
    std::chrono::milliseconds maxRetryDelay{std::chrono::minutes(5)};
    std::chrono::milliseconds requestTimeout{15000};
    std::size_t maxBatch = 100;  // events per request
    // How long a normal exit waits for the answer to a request in flight before cancelling it.
    std::chrono::milliseconds exitGrace{2000};
};

// Records analytics events in the outbox of the data folder the moment they are sent and, where
// an endpoint is set, delivers them as JSON POSTs, retrying with growing pauses: from a thread of
// its own on the desktop, through the browser's fetch and its answer's callback in a page. An event is delivered once: what the
// service accepted is marked, and a restart goes on from the mark. Without a valid API key the client is off and Send does
// nothing. Send from one thread, the main loop.
class AnalyticsClient {
public:
    using Params = std::map<std::string, std::string>;

    AnalyticsClient(const AnalyticsSwitches& switches, const std::string& apiKey, const std::filesystem::path& dataDir,
                    const AnalyticsDelivery& delivery = {});
    // Waits up to exitGrace for a request in flight to be answered (and marked), then stops
    // delivery within about a second; what is not delivered yet stays in the outbox.
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    void Send(const std::string& name, const Params& params);

    bool IsOn() const { return outbox != nullptr; }
    bool Delivers() const { return worker.joinable() || batches != nullptr; }
    // True once the service has refused the key; nothing more is sent this run.
    bool KeyRefused() const { return keyRefused.load(); }
    // The highest sequence number the service has accepted, this run or before.
    uint64_t DeliveredUpTo() const { return deliveredUpTo.load(); }
    const AnalyticsSwitches& Switches() const { return switches; }

private:
    using Outcome = AnalyticsBatches::Outcome;

    void StartDelivery(const std::string& apiKey);
    void Deliver();
    std::string BatchBody(std::size_t count) const;
    void RecordDelivered(uint64_t sequence);
    void Report(AnalyticsLogLevel level, const std::string& message) const;
    // The browser's delivery: one fetch at a time, its answer arriving as a callback.
    void SendNextBatch();
    void FetchAnswered(long status);
    friend struct AnalyticsFetchCallbacks;

    AnalyticsSwitches switches;
    AnalyticsDelivery delivery;
    std::unique_ptr<AnalyticsOutbox> outbox;
    std::atomic<uint64_t> deliveredUpTo{0};
    std::atomic<bool> keyRefused{false};
    bool writeFailureReported = false;  // only the first of a run of failed writes is logged

    // Shared with the delivery thread.
    std::vector<std::string> requestHeaders;
    std::string bodyStart;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<OutboxEvent> pending;  // guarded by mutex
    bool stopping = false;            // guarded by mutex
    bool workerDone = false;          // guarded by mutex
    std::condition_variable finished;
    std::atomic<bool> cancel{false};
    std::thread worker;

    // The browser's delivery, on the page's one thread.
    std::string apiKeyForFetch;
    std::unique_ptr<AnalyticsBatches> batches;
    uint32_t fetchRequest = 0;  // the number of the fetch in flight; a late answer to another is ignored
    long retryTimer = 0;
    uint64_t pendingMark = 0;  // the last sequence number of the fetch in flight
};

}  // namespace legion
