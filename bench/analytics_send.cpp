// What one analytics event costs the frame that sends it: the outbox line is written at once, on
// the calling thread; delivery, when set, happens on the client's own thread.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/services/analytics_client.h"

namespace {

namespace fs = std::filesystem;

const std::string apiKey = "Q7W3E9R5T1Y8U2I6O4P0";  // made up

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "legion-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    fs::path path;
};

void SendLevelEvents(benchmark::State& state, const legion::AnalyticsDelivery& delivery) {
    ScratchFolder folder;
    legion::AnalyticsClient client({}, apiKey, folder.path, delivery);
    int level = 0;
    for (auto _ : state) {
        client.Send("Level_Progression", {{"Level_Start", std::to_string(++level)}});
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SendToTheOutbox(benchmark::State& state) { SendLevelEvents(state, {}); }

// Nothing listens on the discard port, so the client's thread keeps failing and backing off
// while the sends go on.
void BM_SendWhileDeliveryFails(benchmark::State& state) {
    legion::AnalyticsDelivery delivery;
    delivery.endpoint = "http://127.0.0.1:9/events";
    delivery.firstRetryDelay = std::chrono::milliseconds(1);
    delivery.maxRetryDelay = std::chrono::milliseconds(4);
    SendLevelEvents(state, delivery);
}

}  // namespace

BENCHMARK(BM_SendToTheOutbox);
BENCHMARK(BM_SendWhileDeliveryFails);
BENCHMARK_MAIN();
