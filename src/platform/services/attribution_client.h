#pragma once

#include <concepts>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/attribution_receiver.h"
#include "platform/core/engine_module.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace legion {

// The install-attribution service: it tells the game how the install was acquired. This local
// client knows of no campaigns, so each start reports the install as organic, with whether it is
// the first launch (remembered by a marker in the data folder) and when that was:
//
//   install_status "Organic", is_first_launch "true" or "false", install_time "2026-12-22T22:36:18.123Z"
//
// Without a valid developer key, the start reports a failure instead. App-open attribution comes
// from opening the game through a link, which the local client never sees. Callbacks wait in a
// queue for the start of the next frame. Use from the main loop.
class AttributionClient final : public EngineModule {
public:
    void SetDataDir(std::filesystem::path folder) { dataDir = std::move(folder); }
    // Logs what the client does and each callback it delivers.
    void SetDebug(bool on) { debug = on; }

    // The receiver is an engine object (in practice a component), so one destroyed before its
    // callbacks arrive is never called. An empty app identifier means none.
    template <class T>
    requires std::derived_from<T, Object> && std::derived_from<T, AttributionReceiver>
    void Init(const std::string& devKey, const std::string& appId, T& receiverObject) {
        InitFor(devKey, appId, Ref<Object>(static_cast<Object&>(receiverObject)));
    }
    // Reports this start's conversion data, once: a second start in the same run does nothing.
    void Start();
    void LogEvent(const std::string& name, const std::string& text) const;

    bool Started() const { return started; }

    // Hands the queued callbacks to the receiver; the engine calls it at the start of every frame.
    void DeliverCallbacks();
    void ReadInput() override { DeliverCallbacks(); }

    static constexpr const char* markerFileName = "attribution-first-launch";

private:
    struct Callback {
        bool failed = false;
        AttributionReceiver::Data data;
        std::string error;
    };

    void InitFor(const std::string& devKey, const std::string& appId, Ref<Object> receiverObject);
    AttributionReceiver::Data ConversionData() const;
    void Debug(const std::string& message) const;

    std::filesystem::path dataDir;
    bool debug = false;
    bool initialised = false;
    bool keyAccepted = false;
    bool started = false;
    Ref<Object> receiver;
    std::vector<Callback> queue;
};

}  // namespace legion
