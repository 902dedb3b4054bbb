/*
 * Answers install attribution locally: it works out whether this is a first launch from a marker
 * file in the data folder and reports the result to the game's receiver. InitFor must come before
 * Start, which queues one outcome per run, either conversion data or a failure. Nothing reaches
 * the receiver until DeliverCallbacks drains that queue, so the game never hears back from inside
 * Start. The data folder has to be set before Start, because the marker is read and written there.
 */
#include "platform/services/attribution_client.h"

#include <chrono>

#include "platform/services/deployment_settings.h"
#include "platform/core/log.h"
#include "platform/core/utc_time.h"
#include "platform/core/whole_file.h"

namespace legion {

namespace {

constexpr std::size_t maxMarkerBytes = 256;

// The marker holds the first launch's time; anything else in it is not repeated to the receiver.
bool IsTimestamp(std::string_view text) {
    // Checks only length and alphabet: the 24 characters of "2026-12-22T22:36:18.123Z" pass, while
    // a space or any other letter fails.
    if (text.empty() || text.size() > 32) return false;
    for (const char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == '-' || c == ':' || c == '.' || c == 'T' || c == 'Z';
        if (!allowed) return false;
    }
    return true;
}

// The map is sorted by key, so a first launch reads "install_status=Organic, install_time=...,
// is_first_launch=true".
std::string Describe(const AttributionReceiver::Data& data) {
    std::string text;
    for (const auto& [key, value] : data) {
        if (!text.empty()) text.append(", ");
        text.append(key).append("=").append(value);
    }
    return text;
}

}  // namespace

// A refused key still counts as initialised, so Start goes on to queue a failure for the receiver.
// The warning gives the expected form and never the key itself.
void AttributionClient::InitFor(const std::string& devKey, const std::string& appId, Ref<Object> receiverObject) {
    initialised = true;
    receiver = receiverObject;
    keyAccepted = DeploymentSettings::IsAttributionDevKey(devKey);
    const std::string app = appId.empty() ? "no app identifier" : "app " + appId;
    if (keyAccepted) {
        Debug("initialised for " + app + " with developer key " + Redacted(devKey));
    } else if (devKey.empty()) {
        Debug("initialised for " + app + " without a developer key; attribution is off");
    } else {
        Log::Warning("attribution client refused its developer key: expected " +
                     std::string(DeploymentSettings::AttributionDevKeyForm()) + "; attribution stays off");
    }
}

void AttributionClient::Start() {
    if (!initialised) {
        Log::Warning("attribution client started before it was initialised; it reports nothing");
        return;
    }
    if (started) {
        Debug("started again; this run's conversion data was already reported");
        return;
    }
    // Set before the key check, so a start without a valid key also uses up this run's one report.
    started = true;
    if (!keyAccepted) {
        queue.push_back({true, {}, "no valid developer key; attribution is off"});
        return;
    }
    // The marker is written here, not at delivery, so the first launch is spent even if the
    // receiver is gone by the next frame.
    queue.push_back({false, ConversionData(), {}});
    Debug("started");
}

AttributionReceiver::Data AttributionClient::ConversionData() const {
    AttributionReceiver::Data data{{"install_status", "Organic"}};
    if (dataDir.empty()) {
        Log::Warning("attribution client has no data folder; every start counts as a first launch");
        data["is_first_launch"] = "true";
        return data;
    }
    const std::filesystem::path marker = dataDir / markerFileName;
    const WholeFile read = ReadWholeFile(marker, maxMarkerBytes);
    if (read.present && !read.problem.empty()) {
        // A FIFO or a folder in its place: it is left alone, and this start counts as a later one.
        Log::Warning("attribution client's first-launch marker " + QuotedPath(marker) + " " + read.problem +
                     "; it is left alone");
    }
    if (read.present) {
        data["is_first_launch"] = "false";
        std::string_view time = read.text;
        // The newline written after the time below would fail IsTimestamp. When the text is no
        // timestamp, install_time is simply left out.
        if (time.ends_with('\n')) time.remove_suffix(1);
        if (IsTimestamp(time)) data["install_time"] = std::string(time);
        return data;
    }
    const std::string now = UtcTimestamp(std::chrono::system_clock::now());
    data["is_first_launch"] = "true";
    data["install_time"] = now;
    if (const std::optional<std::string> problem = ReplaceWholeFile(marker, now + "\n")) {
        Log::Warning("attribution client cannot remember the first launch (" + *problem +
                     "); the next start counts as a first launch too");
    }
    return data;
}

// Events go to the log only, whether or not debug is on.
void AttributionClient::LogEvent(const std::string& name, const std::string& text) const {
    Log::Info("attribution: " + name + ": " + text);
}

void AttributionClient::DeliverCallbacks() {
    if (queue.empty()) return;
    // Callbacks may call the client back; what they cause waits for the next frame.
    std::vector<Callback> due;
    due.swap(queue);
    for (const Callback& callback : due) {
        // Looked up again for each callback, since an earlier one may have destroyed the receiver.
        auto* target = dynamic_cast<AttributionReceiver*>(receiver.Get());
        if (target == nullptr) {
            Debug("the receiver is gone; a callback is dropped");
            continue;
        }
        if (callback.failed) {
            Debug("conversion data failed: " + callback.error);
            target->OnConversionDataFailed(callback.error);
        } else {
            Debug("conversion data received: " + Describe(callback.data));
            target->OnConversionDataReceived(callback.data);
        }
    }
}

void AttributionClient::Debug(const std::string& message) const {
    if (debug) Log::Info("attribution client: " + message);
}

}  // namespace legion
