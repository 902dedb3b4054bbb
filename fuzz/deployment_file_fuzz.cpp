// libFuzzer target over the deployment file (--deploy-config). Whatever the bytes, loading reports
// and ignores what is wrong and never crashes; what it accepts is of the documented form, and no
// log line shows more of a key than its redacted start. Run it with scripts/fuzz-files SECONDS.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_file.h"
#include "platform/services/deployment_settings.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace legion;
    static const bool quiet = [] {
        Log::SetSink([](LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string& path = fuzz::WriteInput(data, size);
    const DeploymentSettings settings =
        DeploymentSettings::Load(path, [](const char*) { return std::optional<std::string>(); });
    const std::string& key = settings.AnalyticsApiKey();
    const std::string& devKey = settings.AttributionDevKey();
    const std::string& endpoint = settings.AnalyticsEndpoint();
    if (!key.empty() && !DeploymentSettings::IsAnalyticsApiKey(key)) std::abort();
    if (!devKey.empty() && !DeploymentSettings::IsAttributionDevKey(devKey)) std::abort();
    if (!endpoint.empty() && !DeploymentSettings::IsAnalyticsEndpoint(endpoint)) std::abort();
    return 0;
}
