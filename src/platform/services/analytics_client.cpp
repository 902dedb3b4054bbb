// A delivery is one POST to the endpoint with the API key in an X-Api-Key header and a JSON body:
//
//   {"client":{"version":"0.1.0","crashReporting":true,"messaging":true},"events":[<outbox lines>]}
//
// Any 2xx answer means the service has every event of the batch; the mark is written before the
// next batch goes. 401 and 403 mean the key is refused: delivery stops until the next run, and the
// events wait in the outbox. Anything else, no answer included, is retried after a pause that
// doubles each time up to a ceiling.
//
// A normal exit waits up to exitGrace for the answer of a request in flight, and the mark is written
// before the thread ends. An event can still reach the service twice when the game dies (or the
// answer takes longer than the grace) after the service took the batch and before the mark was
// written; every event carries its sequence number, so the service can tell.

#include "platform/services/analytics_client.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/services/deployment_settings.h"
#include "platform/services/http_post.h"
#include "platform/core/log.h"
#include "platform/core/whole_file.h"

namespace legion {

namespace fs = std::filesystem;

AnalyticsClient::AnalyticsClient(const AnalyticsSwitches& switchesIn, const std::string& apiKey,
                                 const fs::path& dataDir, const AnalyticsDelivery& deliveryIn)
    : switches(switchesIn), delivery(deliveryIn) {
    if (apiKey.empty()) {
        Report(AnalyticsLogLevel::Info, "analytics client has no API key; analytics is off");
        return;
    }
    if (!DeploymentSettings::IsAnalyticsApiKey(apiKey)) {
        Log::Warning("analytics client refused its API key: expected " +
                     std::string(DeploymentSettings::AnalyticsApiKeyForm()) + "; analytics stays off");
        return;
    }
    if (dataDir.empty()) {
        Log::Warning("analytics client has no data folder to keep events in; analytics stays off");
        return;
    }
    outbox = std::make_unique<AnalyticsOutbox>(dataDir);
    if (!outbox->Usable()) {
        outbox.reset();
        return;
    }
    deliveredUpTo = outbox->DeliveredUpTo();
    Report(AnalyticsLogLevel::Info, "analytics client on with API key " + Redacted(apiKey) + ", events kept in " +
                                        QuotedPath(outbox->File()));
    if (delivery.endpoint.empty()) return;
    if (!DeploymentSettings::IsAnalyticsEndpoint(delivery.endpoint)) {
        Log::Warning("analytics client refused its endpoint: expected " +
                     std::string(DeploymentSettings::AnalyticsEndpointForm()) +
                     "; analytics events stay in the local outbox");
        return;
    }
    StartDelivery(apiKey);
}

AnalyticsClient::~AnalyticsClient() {
    if (!worker.joinable()) return;
    {
        std::unique_lock lock(mutex);
        stopping = true;
        wake.notify_all();
        // A request in flight may already be accepted: its answer is waited for a little, so that
        // the mark is written and the next run does not send the batch again.
        finished.wait_for(lock, delivery.exitGrace, [this] { return workerDone; });
    }
    cancel = true;
    worker.join();
}

void AnalyticsClient::StartDelivery(const std::string& apiKey) {
    delivery.maxBatch = std::max<std::size_t>(delivery.maxBatch, 1);
    // "Expect:" keeps libcurl from waiting for a go-ahead before larger bodies.
    requestHeaders = {"Content-Type: application/json", "X-Api-Key: " + apiKey, "Expect:"};
    const nlohmann::ordered_json client = {
        {"version", LEGION_VERSION}, {"crashReporting", switches.crashReporting}, {"messaging", switches.messaging}};
    bodyStart = R"({"client":)" + client.dump() + R"(,"events":[)";
    const std::vector<OutboxEvent>& waiting = outbox->Undelivered();
    pending.assign(waiting.begin(), waiting.end());
    Report(AnalyticsLogLevel::Info, "analytics events are delivered to the configured endpoint; " +
                                        std::to_string(pending.size()) + " wait from earlier runs");
#ifdef __EMSCRIPTEN__
    // A page without threads keeps its events in the outbox for now.
    Report(AnalyticsLogLevel::Warning, "analytics delivery is not available in the browser; events stay in the outbox");
#else
    worker = std::thread(&AnalyticsClient::Deliver, this);
#endif
}

void AnalyticsClient::Send(const std::string& name, const Params& params) {
    if (!outbox) return;
    AnalyticsOutbox::Appended appended = outbox->Append(name, params, std::chrono::system_clock::now());
    if (appended.problem) {
        if (!writeFailureReported) {
            Log::Error("analytics event not kept (" + *appended.problem + "); it is lost if the game stops before delivery");
        }
        writeFailureReported = true;
    } else {
        writeFailureReported = false;
    }
    Report(AnalyticsLogLevel::Verbose, "analytics event " + appended.event.line);
    if (!worker.joinable()) return;
    {
        const std::lock_guard lock(mutex);
        pending.push_back(std::move(appended.event));
    }
    wake.notify_one();
}

void AnalyticsClient::Deliver() {
    std::chrono::milliseconds pause = delivery.firstRetryDelay;
    bool failing = false;
    std::unique_lock lock(mutex);
    // Whichever way the thread ends, the destructor hears it at once.
    struct Done {
        AnalyticsClient& client;
        std::unique_lock<std::mutex>& lock;
        ~Done() {
            if (!lock.owns_lock()) lock.lock();
            client.workerDone = true;
            client.finished.notify_all();
        }
    } done{*this, lock};
    while (true) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        if (stopping) return;
        const std::size_t count = std::min(pending.size(), delivery.maxBatch);
        const uint64_t last = pending[count - 1].sequence;
        const HttpRequest request{delivery.endpoint, requestHeaders, BatchBody(count), delivery.requestTimeout};
        lock.unlock();

        const HttpResponse response = PostHttp(request, cancel);
        const Outcome outcome = Judge(response.status);
        if (outcome == Outcome::Delivered) {
            RecordDelivered(last);
            if (failing) Report(AnalyticsLogLevel::Info, "analytics delivery works again");
            failing = false;
            pause = delivery.firstRetryDelay;
            lock.lock();
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
            continue;
        }
        if (outcome == Outcome::KeyRefused) {
            Report(AnalyticsLogLevel::Error, "the analytics service refused the API key (HTTP " +
                                                 std::to_string(response.status) +
                                                 "); delivery stops for this run and events stay in the outbox");
            keyRefused = true;
            return;
        }
        if (!failing && !cancel) {
            const std::string why =
                response.status != 0 ? "HTTP " + std::to_string(response.status) : response.problem;
            Report(AnalyticsLogLevel::Warning,
                   "analytics delivery failed (" + why + "); it is retried and events stay in the outbox");
        }
        failing = true;
        lock.lock();
        wake.wait_for(lock, pause, [this] { return stopping; });
        pause = std::min(pause * 2, delivery.maxRetryDelay);
    }
}

std::string AnalyticsClient::BatchBody(std::size_t count) const {
    std::string body = bodyStart;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) body.push_back(',');
        body.append(pending[i].line);
    }
    body.append("]}");
    return body;
}

void AnalyticsClient::RecordDelivered(uint64_t sequence) {
    deliveredUpTo = sequence;
    if (const std::optional<std::string> problem = outbox->MarkDelivered(sequence)) {
        Log::Error("cannot record delivered analytics events (" + *problem +
                   "); the next run may deliver them again");
    }
}

AnalyticsClient::Outcome AnalyticsClient::Judge(long status) {
    if (status >= 200 && status < 300) return Outcome::Delivered;
    if (status == 401 || status == 403) return Outcome::KeyRefused;
    return Outcome::Retry;
}

void AnalyticsClient::Report(AnalyticsLogLevel level, const std::string& message) const {
    if (!switches.logging || level < switches.logLevel) return;
    switch (level) {
        case AnalyticsLogLevel::Verbose:
        case AnalyticsLogLevel::Info: Log::Info(message); break;
        case AnalyticsLogLevel::Warning: Log::Warning(message); break;
        case AnalyticsLogLevel::Error: Log::Error(message); break;
    }
}

}  // namespace legion
