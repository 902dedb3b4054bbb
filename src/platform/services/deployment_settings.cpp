// The deployment file is a JSON object with any of three text members:
//
//   {"analyticsApiKey": "...", "attributionDevKey": "...", "analyticsEndpoint": "https://..."}
//
// An environment variable that is set, even to an empty or wrong value, wins over the file: a
// deployer who sets one means it, so a wrong value is refused rather than quietly replaced.

#include "platform/services/deployment_settings.h"

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/whole_file.h"

namespace legion {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Far beyond three short texts; refusing more keeps a wrong file from filling memory.
constexpr std::size_t maxFileBytes = 64 * 1024;
constexpr std::size_t analyticsApiKeyLength = 20;
constexpr std::size_t attributionDevKeyLength = 22;
constexpr std::size_t redactedPrefix = 4;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class Allowed>
bool IsKey(std::string_view value, std::size_t length, Allowed allowed) {
    if (value.size() != length) return false;
    for (const char c : value) {
        if (!allowed(c)) return false;
    }
    return true;
}

// Says what is wrong with a refused key without giving away any of it.
std::string KeyProblem(std::string_view value, std::size_t length) {
    if (value.empty()) return "it is empty";
    if (value.size() != length) return "it has " + std::to_string(value.size()) + " characters";
    return "it holds other characters";
}

std::string EndpointProblem(std::string_view value) { return value.empty() ? "it is empty" : "it is not such an address"; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = IsUpper(text[i]) ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsPort(std::string_view text) {
    if (text.empty() || text.size() > 5) return false;
    long port = 0;
    for (const char c : text) {
        if (!IsDigit(c)) return false;
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 65535;
}

bool IsHostName(std::string_view host) {
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (const char c : host) {
        if (!IsUpper(c) && !IsLower(c) && !IsDigit(c) && c != '.' && c != '-') return false;
    }
    return true;
}

std::string Quoted(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

// The settings a deployment file gives, by name; empty when the file says nothing usable.
std::map<std::string, std::string> ReadDeploymentFile(const fs::path& file) {
    std::map<std::string, std::string> values;
    const std::string where = "deployment file " + QuotedPath(file);
    const WholeFile read = ReadWholeFile(file, maxFileBytes);
    if (!read.present) {
        Log::Warning(where + " does not exist; its settings are ignored");
        return values;
    }
    if (!read.problem.empty()) {
        Log::Warning(where + " " + read.problem + "; its settings are ignored");
        return values;
    }
    Json document;
    try {
        document = Json::parse(read.text);
    } catch (const Json::parse_error& error) {
        // The parser's own message can quote the text around the error, which may be a key.
        Log::Warning(where + " is not valid JSON (at byte " + std::to_string(error.byte) + "); its settings are ignored");
        return values;
    } catch (const Json::exception&) {
        // A number beyond every range (1e999) is read as far as the parser goes, then refused.
        Log::Warning(where + " holds a number out of range; its settings are ignored");
        return values;
    }
    if (!document.is_object()) {
        Log::Warning(where + " is not a JSON object; its settings are ignored");
        return values;
    }
    for (const auto& [name, value] : document.items()) {
        const bool known = name == "analyticsApiKey" || name == "attributionDevKey" || name == "analyticsEndpoint";
        if (!known) {
            Log::Warning(where + " has an unknown setting " + Quoted(name) + "; it is ignored");
        } else if (!value.is_string()) {
            Log::Warning(where + ": " + name + " holds a JSON " + value.type_name() + ", expected a text; it is ignored");
        } else {
            values.emplace(name, value.get<std::string>());
        }
    }
    return values;
}

std::optional<std::string> ReadEnvironment(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

}  // namespace

std::string Redacted(std::string_view key) {
    std::string shown;
    if (key.size() > 2 * redactedPrefix) {
        shown.append(key.substr(0, redactedPrefix));
        shown.append("... ");
    }
    return shown + "(" + std::to_string(key.size()) + " characters)";
}

bool DeploymentSettings::IsAnalyticsApiKey(std::string_view value) {
    return IsKey(value, analyticsApiKeyLength, [](char c) { return IsUpper(c) || IsDigit(c); });
}

bool DeploymentSettings::IsAttributionDevKey(std::string_view value) {
    return IsKey(value, attributionDevKeyLength, [](char c) { return IsUpper(c) || IsLower(c) || IsDigit(c); });
}

bool DeploymentSettings::IsAnalyticsEndpoint(std::string_view url) {
    for (const char c : url) {
        // No spaces, controls or bytes beyond ASCII, and none of the characters that parsers
        // disagree about, so the host checked here is the host connected to.
        if (c <= ' ' || c >= 0x7f || c == '\\' || c == '#' || c == '@') return false;
    }
    bool secure = false;
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        secure = true;
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    std::string_view host = rest.substr(0, rest.find_first_of("/?"));
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        if (!IsPort(host.substr(colon + 1))) return false;
        host = host.substr(0, colon);
    }
    if (!IsHostName(host)) return false;
    return secure || host == "127.0.0.1" || (host.size() == 9 && StartsWithNoCase(host, "localhost"));
}

std::string_view DeploymentSettings::AnalyticsApiKeyForm() {
    return "20 characters, each an upper-case letter A-Z or a digit 0-9";
}

std::string_view DeploymentSettings::AttributionDevKeyForm() {
    return "22 characters, each a letter A-Z or a-z or a digit 0-9";
}

std::string_view DeploymentSettings::AnalyticsEndpointForm() {
    return "an https:// address, or an http:// address on 127.0.0.1 or localhost, with no user name or password";
}

DeploymentSettings DeploymentSettings::Load(const fs::path& file) { return Load(file, &ReadEnvironment); }

DeploymentSettings DeploymentSettings::Load(const fs::path& file, const Environment& environment) {
    DeploymentSettings settings;
    struct Setting {
        const char* name;
        const char* variable;
        bool (*valid)(std::string_view);
        std::string (*problem)(std::string_view);
        std::string_view form;
        const char* effect;   // of a refused value
        const char* service;  // switched off by a missing value; null: none is
        std::string* value;
    };
    const Setting table[] = {
        {"analyticsApiKey", analyticsApiKeyVariable, &IsAnalyticsApiKey,
         [](std::string_view v) { return KeyProblem(v, analyticsApiKeyLength); }, AnalyticsApiKeyForm(), "analytics stays off",
         "analytics", &settings.analyticsApiKey},
        {"attributionDevKey", attributionDevKeyVariable, &IsAttributionDevKey,
         [](std::string_view v) { return KeyProblem(v, attributionDevKeyLength); }, AttributionDevKeyForm(),
         "attribution stays off", "attribution", &settings.attributionDevKey},
        {"analyticsEndpoint", analyticsEndpointVariable, &IsAnalyticsEndpoint, &EndpointProblem, AnalyticsEndpointForm(),
         "analytics events stay in the local outbox", nullptr, &settings.analyticsEndpoint},
    };

    const std::map<std::string, std::string> fromFile =
        file.empty() ? std::map<std::string, std::string>{} : ReadDeploymentFile(file);
    // Services that are off for want of a key share one line: a run without keys is the usual case.
    std::string offServices, offVariables;
    for (const Setting& setting : table) {
        std::optional<std::string> value = environment(setting.variable);
        std::string source = std::string("environment variable ") + setting.variable;
        if (!value) {
            if (const auto found = fromFile.find(setting.name); found != fromFile.end()) {
                value = found->second;
                source = "deployment file " + QuotedPath(file);
            }
        }
        if (!value) {
            if (setting.service) {
                offServices += (offServices.empty() ? "" : " and ") + std::string(setting.service);
                offVariables += (offVariables.empty() ? "" : ", ") + std::string(setting.variable);
            }
            continue;
        }
        if (setting.valid(*value)) {
            *setting.value = std::move(*value);
            continue;
        }
        Log::Warning(std::string(setting.name) + " from " + source + " is refused: expected " + std::string(setting.form) +
                     ", but " + setting.problem(*value) + "; " + setting.effect);
    }
    if (!offServices.empty()) {
        Log::Info(offServices + (offServices.find(" and ") != std::string::npos ? " are" : " is") + " off: no key is set (" +
                  offVariables + " or a deployment file)");
    }
    return settings;
}

}  // namespace legion
