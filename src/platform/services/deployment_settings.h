#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace legion {

// A key as a log line may show it: its first four characters (only when it is long enough that
// they give little away) and its length.
std::string Redacted(std::string_view key);

// What one deployment tells the game about its outside services: the analytics API key, the
// attribution developer key and where analytics events are delivered. Each setting comes from the
// environment or, when the environment does not set it, from a deployment file. A value of the
// wrong form is refused with one warning and leaves its service off; no value is ever logged.
class DeploymentSettings {
public:
    // Looks up an environment variable; nothing when it is not set.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    DeploymentSettings() = default;

    // An empty path reads the environment only.
    static DeploymentSettings Load(const std::filesystem::path& file);
    static DeploymentSettings Load(const std::filesystem::path& file, const Environment& environment);

    // Each is empty when not set or refused.
    const std::string& AnalyticsApiKey() const { return analyticsApiKey; }
    const std::string& AttributionDevKey() const { return attributionDevKey; }
    const std::string& AnalyticsEndpoint() const { return analyticsEndpoint; }

    static bool IsAnalyticsApiKey(std::string_view value);
    static bool IsAttributionDevKey(std::string_view value);
    // https:// with a host name or IPv4 address and no user name or password in it; http:// only to
    // 127.0.0.1 or localhost, for tests.
    static bool IsAnalyticsEndpoint(std::string_view url);

    static std::string_view AnalyticsApiKeyForm();
    static std::string_view AttributionDevKeyForm();
    static std::string_view AnalyticsEndpointForm();

    static constexpr const char* analyticsApiKeyVariable = "LEGION_ANALYTICS_API_KEY";
    static constexpr const char* attributionDevKeyVariable = "LEGION_ATTRIBUTION_DEV_KEY";
    static constexpr const char* analyticsEndpointVariable = "LEGION_ANALYTICS_ENDPOINT";

private:
    std::string analyticsApiKey;
    std::string attributionDevKey;
    std::string analyticsEndpoint;
};

}  // namespace legion
