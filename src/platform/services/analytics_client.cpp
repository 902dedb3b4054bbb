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
//
// A page has no threads: there the same batches go one at a time through the browser's fetch, and
// its answer, a callback on the page's thread, marks them or sets the pause before the next try
// (AnalyticsBatches keeps those rules). Nothing waits on exit: a batch whose answer had not come
// when the page closed is sent again by the next visit.

#include "platform/services/analytics_client.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/services/browser_storage.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/http_post.h"
#include "platform/core/log.h"
#include "platform/core/whole_file.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#endif

namespace legion {

namespace fs = std::filesystem;

#ifdef __EMSCRIPTEN__
namespace {

// The page's one delivering client, which the browser's callbacks reach.
AnalyticsClient* fetchingClient = nullptr;
// Numbers every fetch of the page, whichever client sent it, so that the late answer to a client
// that is gone never passes for the answer to the next one's.
uint32_t fetchesSent = 0;

// A POST through the browser's fetch: no cookies, no redirects followed, given up after the
// timeout. The answer comes back through legion_analytics_answered, 0 when none came (the network,
// a refused cross-origin request, the timeout).
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, legion_analytics_fetch, (uint32_t request, const char* url, const char* apiKey, const char* body, int timeoutMs), {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    const answer = (status) => {
        clearTimeout(timer);
        if (Module["_legion_analytics_answered"]) Module["_legion_analytics_answered"](request, status);
    };
    fetch(UTF8ToString(url), {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Api-Key": UTF8ToString(apiKey) },
        body: UTF8ToString(body),
        credentials: "omit",
        redirect: "error",
        cache: "no-store",
        signal: abort.signal,
    }).then((response) => answer(response.status), () => answer(0));
});
// clang-format on

}  // namespace

// What the browser calls back: the answer to a fetch, and the end of the pause after a failure.
struct AnalyticsFetchCallbacks {
    static void Answered(uint32_t request, long status) {
        AnalyticsClient* client = fetchingClient;
        if (!client || request != client->fetchRequest || !client->batches->InFlight()) return;
        client->FetchAnswered(status);
    }
    static void PauseEnded(void* /*unused*/) {
        AnalyticsClient* client = fetchingClient;
        if (!client) return;
        client->retryTimer = 0;
        client->SendNextBatch();
    }
};
#endif

AnalyticsClient::AnalyticsClient(const AnalyticsSwitches& switchesIn, const std::string& apiKey, const fs::path& dataDir,
                                 const AnalyticsDelivery& deliveryIn)
    : switches(switchesIn), delivery(deliveryIn) {
    if (apiKey.empty()) {
        Report(AnalyticsLogLevel::Verbose, "analytics client has no API key; analytics is off");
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
    Report(AnalyticsLogLevel::Info,
           "analytics client on with API key " + Redacted(apiKey) + ", events kept in " + QuotedPath(outbox->File()));
    if (delivery.endpoint.empty()) return;
    if (!DeploymentSettings::IsAnalyticsEndpoint(delivery.endpoint)) {
        Log::Warning("analytics client refused its endpoint: expected " +
                     std::string(DeploymentSettings::AnalyticsEndpointForm()) + "; analytics events stay in the local outbox");
        return;
    }
    StartDelivery(apiKey);
}

AnalyticsClient::~AnalyticsClient() {
#ifdef __EMSCRIPTEN__
    if (fetchingClient == this) fetchingClient = nullptr;
    if (retryTimer != 0) emscripten_clear_timeout(retryTimer);
#endif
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
    const nlohmann::ordered_json client = {{"version", LEGION_VERSION},
                                           {"crashReporting", switches.crashReporting},
                                           {"messaging", switches.messaging}};
    bodyStart = R"({"client":)" + client.dump() + R"(,"events":[)";
    const std::vector<OutboxEvent>& waiting = outbox->Undelivered();
    pending.assign(waiting.begin(), waiting.end());
    Report(AnalyticsLogLevel::Info, "analytics events are delivered to the configured endpoint; " +
                                        std::to_string(pending.size()) + " wait from earlier runs");
#ifdef __EMSCRIPTEN__
    if (fetchingClient) {
        Report(AnalyticsLogLevel::Warning, "another analytics client delivers in this page; events stay in the outbox");
        return;
    }
    batches = std::make_unique<AnalyticsBatches>(delivery.firstRetryDelay, delivery.maxRetryDelay, delivery.maxBatch);
    for (OutboxEvent& event : pending) batches->Add(std::move(event));
    pending.clear();
    apiKeyForFetch = apiKey;
    fetchingClient = this;
    SendNextBatch();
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
    PersistBrowserStorage();
    Report(AnalyticsLogLevel::Verbose, "analytics event " + appended.event.line);
    if (batches) {
        batches->Add(std::move(appended.event));
        SendNextBatch();
        return;
    }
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
        const Outcome outcome = AnalyticsBatches::Judge(response.status);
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
            const std::string why = response.status != 0 ? "HTTP " + std::to_string(response.status) : response.problem;
            Report(AnalyticsLogLevel::Warning,
                   "analytics delivery failed (" + why + "); it is retried and events stay in the outbox");
        }
        failing = true;
        lock.lock();
        wake.wait_for(lock, pause, [this] { return stopping; });
        pause = std::min(pause * 2, delivery.maxRetryDelay);
    }
}

std::string AnalyticsClient::BatchBody(std::size_t count) const { return AnalyticsBatches::Body(bodyStart, pending, count); }

void AnalyticsClient::RecordDelivered(uint64_t sequence) {
    deliveredUpTo = sequence;
    if (const std::optional<std::string> problem = outbox->MarkDelivered(sequence)) {
        Log::Error("cannot record delivered analytics events (" + *problem + "); the next run may deliver them again");
    }
    PersistBrowserStorage();
}

void AnalyticsClient::SendNextBatch() {
#ifdef __EMSCRIPTEN__
    if (!batches || batches->InFlight() || batches->Refused() || retryTimer != 0) return;
    const auto now = AnalyticsBatches::Clock::now();
    std::optional<AnalyticsBatches::Batch> batch = batches->Take(now, bodyStart);
    if (!batch) {
        if (batches->Waiting() > 0) {
            const double wait = static_cast<double>(batches->Wait(now).count());
            retryTimer = emscripten_set_timeout(&AnalyticsFetchCallbacks::PauseEnded, wait, nullptr);
        }
        return;
    }
    fetchRequest = ++fetchesSent;
    pendingMark = batch->last;
    legion_analytics_fetch(fetchRequest, delivery.endpoint.c_str(), apiKeyForFetch.c_str(), batch->body.c_str(),
                           static_cast<int>(delivery.requestTimeout.count()));
#endif
}

void AnalyticsClient::FetchAnswered(long status) {
    const bool wasFailing = batches->Failing();
    const Outcome outcome = batches->Answer(status, AnalyticsBatches::Clock::now());
    if (outcome == Outcome::Delivered) {
        RecordDelivered(pendingMark);
        if (wasFailing) Report(AnalyticsLogLevel::Info, "analytics delivery works again");
    } else if (outcome == Outcome::KeyRefused) {
        Report(AnalyticsLogLevel::Error, "the analytics service refused the API key (HTTP " + std::to_string(status) +
                                             "); delivery stops for this run and events stay in the outbox");
        keyRefused = true;
        return;
    } else if (!wasFailing) {
        const std::string why = status != 0 ? "HTTP " + std::to_string(status) : "no answer";
        Report(AnalyticsLogLevel::Warning,
               "analytics delivery failed (" + why + "); it is retried and events stay in the outbox");
    }
    SendNextBatch();
}

void AnalyticsClient::Report(AnalyticsLogLevel level, const std::string& message) const {
    if (!switches.logging || level < switches.logLevel) return;
    switch (level) {
        case AnalyticsLogLevel::Verbose: Log::Debug(message); break;
        case AnalyticsLogLevel::Info: Log::Info(message); break;
        case AnalyticsLogLevel::Warning: Log::Warning(message); break;
        case AnalyticsLogLevel::Error: Log::Error(message); break;
    }
}

}  // namespace legion

#ifdef __EMSCRIPTEN__
// The browser's answer to a fetch, from the script above.
extern "C" EMSCRIPTEN_KEEPALIVE void legion_analytics_answered(uint32_t request, int status) {
    legion::AnalyticsFetchCallbacks::Answered(request, status);
}
#endif
