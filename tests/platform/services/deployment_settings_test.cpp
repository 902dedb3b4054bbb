#include "platform/services/deployment_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace legion {
namespace {

// Made-up values of the right forms; no service knows them.
const std::string goodApiKey = "Q7W3E9R5T1Y8U2I6O4P0";
const std::string goodDevKey = "aB3dE5gH7jK9mN1pQ3sT5v";

using Variables = std::map<std::string, std::string>;

DeploymentSettings::Environment EnvironmentOf(const Variables& variables) {
    return [variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

std::vector<std::string> Texts(const LogCapture& capture, LogLevel level) {
    std::vector<std::string> texts;
    for (const LogCapture::Line& line : capture.Lines()) {
        if (line.level == level) texts.push_back(line.text);
    }
    return texts;
}

bool AnyLineHolds(const LogCapture& capture, const std::string& text) {
    for (const LogCapture::Line& line : capture.Lines()) {
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

template <class Case>
std::string LabelOf(const ::testing::TestParamInfo<Case>& test) {
    return test.param.label;
}

struct KeyCase {
    const char* label;
    const char* variable;
    std::string value;
    const char* problem;  // null: accepted
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.label; }

class KeyFormTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyFormTest, IsAcceptedOrRefusedWithOneWarningThatHidesTheValue) {
    const KeyCase& c = GetParam();
    const bool isApiKey = std::string(c.variable) == DeploymentSettings::analyticsApiKeyVariable;
    LogCapture capture;
    const DeploymentSettings settings = DeploymentSettings::Load({}, EnvironmentOf({{c.variable, c.value}}));
    const std::string& loaded = isApiKey ? settings.AnalyticsApiKey() : settings.AttributionDevKey();
    const std::vector<std::string> warnings = Texts(capture, LogLevel::Warning);

    if (c.problem == nullptr) {
        EXPECT_EQ(loaded, c.value);
        EXPECT_TRUE(warnings.empty());
        return;
    }
    EXPECT_EQ(loaded, "");
    ASSERT_EQ(warnings.size(), 1U);
    const std::string& warning = warnings[0];
    const std::string setting = isApiKey ? "analyticsApiKey" : "attributionDevKey";
    const std::string_view form =
        isApiKey ? DeploymentSettings::AnalyticsApiKeyForm() : DeploymentSettings::AttributionDevKeyForm();
    EXPECT_NE(warning.find(setting + " from environment variable " + c.variable + " is refused"), std::string::npos) << warning;
    EXPECT_NE(warning.find("expected " + std::string(form)), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
    EXPECT_NE(warning.find(isApiKey ? "analytics stays off" : "attribution stays off"), std::string::npos) << warning;
    if (!c.value.empty()) {
        EXPECT_FALSE(AnyLineHolds(capture, c.value));
    }
}

const char* const api = DeploymentSettings::analyticsApiKeyVariable;
const char* const dev = DeploymentSettings::attributionDevKeyVariable;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFormTest,
    ::testing::Values(KeyCase{"api_right", api, goodApiKey, nullptr},
                      KeyCase{"api_digits_only", api, "01234567890123456789", nullptr},
                      KeyCase{"api_too_short", api, goodApiKey.substr(1), "it has 19 characters"},
                      KeyCase{"api_too_long", api, goodApiKey + "Z", "it has 21 characters"},
                      KeyCase{"api_lower_case", api, "q7W3E9R5T1Y8U2I6O4P0", "it holds other characters"},
                      KeyCase{"api_symbol", api, "Q7W3E9R5T1-8U2I6O4P0", "it holds other characters"},
                      KeyCase{"api_space", api, "Q7W3E9R5T1 8U2I6O4P0", "it holds other characters"},
                      KeyCase{"api_empty", api, "", "it is empty"}, KeyCase{"dev_right", dev, goodDevKey, nullptr},
                      KeyCase{"dev_lower_case_only", dev, "abcdefghijklmnopqrstuv", nullptr},
                      KeyCase{"dev_too_short", dev, goodDevKey.substr(0, 21), "it has 21 characters"},
                      KeyCase{"dev_too_long", dev, goodDevKey + "w", "it has 23 characters"},
                      KeyCase{"dev_symbol", dev, "aB3dE5gH7jK9mN1pQ3sT5_", "it holds other characters"},
                      KeyCase{"dev_accented", dev, "aB3dE5gH7jK9mN1pQ3sT\xc3\xa9", "it holds other characters"},
                      KeyCase{"dev_empty", dev, "", "it is empty"}),
    &LabelOf<KeyCase>);

struct EndpointCase {
    const char* url;
    bool accepted;
};

std::ostream& operator<<(std::ostream& out, const EndpointCase& c) { return out << '"' << c.url << '"'; }

class EndpointFormTest : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(EndpointFormTest, OnlyHttpsOrLoopbackHttp) {
    EXPECT_EQ(DeploymentSettings::IsAnalyticsEndpoint(GetParam().url), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, EndpointFormTest,
    ::testing::Values(
        EndpointCase{"https://collect.example.com/v1/events", true}, EndpointCase{"HTTPS://collect.example.com", true},
        EndpointCase{"https://collect.example.com:8443/e?app=legion", true}, EndpointCase{"https://10.0.0.7/e", true},
        EndpointCase{"http://127.0.0.1:8080/events", true}, EndpointCase{"http://localhost/events", true},
        EndpointCase{"http://LocalHost:9000", true}, EndpointCase{"http://collect.example.com/events", false},
        EndpointCase{"http://127.0.0.2/events", false}, EndpointCase{"http://127.0.0.1.example.com/", false},
        EndpointCase{"http://localhost.example.com/", false}, EndpointCase{"http://localhost@collect.example.com/", false},
        EndpointCase{"https://user:secret@collect.example.com/", false}, EndpointCase{"http://localhost:0/", false},
        EndpointCase{"http://localhost:65536/", false}, EndpointCase{"https://collect.example.com:/", false},
        EndpointCase{"https:///events", false}, EndpointCase{"https://", false},
        EndpointCase{" https://collect.example.com", false}, EndpointCase{"https://collect.example.com/a b", false},
        EndpointCase{"https://[::1]/", false}, EndpointCase{"ftp://collect.example.com/", false},
        EndpointCase{"file:///etc/passwd", false}, EndpointCase{"collect.example.com", false}, EndpointCase{"", false}));

TEST(DeploymentSettingsTest, RefusedEndpointKeepsEventsLocalAndIsNotShown) {
    LogCapture capture;
    const std::string url = "http://collect.example.com/events";
    const DeploymentSettings settings =
        DeploymentSettings::Load({}, EnvironmentOf({{DeploymentSettings::analyticsEndpointVariable, url}}));
    EXPECT_EQ(settings.AnalyticsEndpoint(), "");
    const std::vector<std::string> warnings = Texts(capture, LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find("analyticsEndpoint from environment variable LEGION_ANALYTICS_ENDPOINT is refused: "
                               "expected " +
                               std::string(DeploymentSettings::AnalyticsEndpointForm())),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[0].find("stay in the local outbox"), std::string::npos) << warnings[0];
    EXPECT_FALSE(AnyLineHolds(capture, "collect.example.com"));
}

TEST(DeploymentSettingsTest, NothingSetLeavesBothServicesOffWithoutWarnings) {
    LogCapture capture;
    const DeploymentSettings settings = DeploymentSettings::Load({}, EnvironmentOf({}));
    EXPECT_EQ(settings.AnalyticsApiKey(), "");
    EXPECT_EQ(settings.AttributionDevKey(), "");
    EXPECT_EQ(settings.AnalyticsEndpoint(), "");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0U);
    const std::vector<std::string> info = Texts(capture, LogLevel::Info);
    ASSERT_EQ(info.size(), 1U) << "one line for both services";
    EXPECT_EQ(info[0],
              "analytics and attribution are off: no key is set (LEGION_ANALYTICS_API_KEY, LEGION_ATTRIBUTION_DEV_KEY "
              "or a deployment file)");
}

class DeploymentFileTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& text) {
        std::filesystem::path file = folder.Path() / "deploy.json";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    test::TempFolder folder;
};

TEST_F(DeploymentFileTest, FileGivesWhatTheEnvironmentDoesNotSet) {
    const auto file = Write(R"({"analyticsApiKey": ")" + goodApiKey + R"(", "attributionDevKey": ")" + goodDevKey +
                            R"(", "analyticsEndpoint": "https://collect.example.com/e"})");
    LogCapture capture;
    const DeploymentSettings settings = DeploymentSettings::Load(file, EnvironmentOf({}));
    EXPECT_EQ(settings.AnalyticsApiKey(), goodApiKey);
    EXPECT_EQ(settings.AttributionDevKey(), goodDevKey);
    EXPECT_EQ(settings.AnalyticsEndpoint(), "https://collect.example.com/e");
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(DeploymentFileTest, EnvironmentWinsOverTheFileEvenWhenItsValueIsRefused) {
    const std::string otherApiKey = "ZZZZ9999ZZZZ9999ZZZZ";
    const auto file = Write(R"({"analyticsApiKey": ")" + goodApiKey + R"(", "attributionDevKey": ")" + goodDevKey + R"("})");
    LogCapture capture;
    const DeploymentSettings settings =
        DeploymentSettings::Load(file, EnvironmentOf({{DeploymentSettings::analyticsApiKeyVariable, otherApiKey},
                                                      {DeploymentSettings::attributionDevKeyVariable, "too-short"}}));
    EXPECT_EQ(settings.AnalyticsApiKey(), otherApiKey);
    EXPECT_EQ(settings.AttributionDevKey(), "");
    const std::vector<std::string> warnings = Texts(capture, LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find("attributionDevKey from environment variable LEGION_ATTRIBUTION_DEV_KEY"), std::string::npos)
        << warnings[0];
}

TEST_F(DeploymentFileTest, RefusedFileValueNamesTheFile) {
    const auto file = Write(R"({"analyticsApiKey": "lowercase0123456789a"})");
    LogCapture capture;
    const DeploymentSettings settings = DeploymentSettings::Load(file, EnvironmentOf({}));
    EXPECT_EQ(settings.AnalyticsApiKey(), "");
    const std::vector<std::string> warnings = Texts(capture, LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find("analyticsApiKey from deployment file \"" + file.string() + "\" is refused"), std::string::npos)
        << warnings[0];
    EXPECT_FALSE(AnyLineHolds(capture, "lowercase0123456789a"));
}

struct FileProblemCase {
    const char* label;
    const char* text;  // null: no file at all
    const char* problem;
};

std::ostream& operator<<(std::ostream& out, const FileProblemCase& c) { return out << c.label; }

class DeploymentFileProblemTest : public DeploymentFileTest, public ::testing::WithParamInterface<FileProblemCase> {};

TEST_P(DeploymentFileProblemTest, IsReportedWithTheFileAndPlayGoesOn) {
    const FileProblemCase& c = GetParam();
    const std::filesystem::path file = c.text ? Write(c.text) : folder.Path() / "missing.json";
    LogCapture capture;
    const DeploymentSettings settings = DeploymentSettings::Load(file, EnvironmentOf({}));
    EXPECT_EQ(settings.AnalyticsApiKey(), "");
    const std::vector<std::string> warnings = Texts(capture, LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find("deployment file \"" + file.string() + "\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.problem), std::string::npos) << warnings[0];
    EXPECT_FALSE(AnyLineHolds(capture, goodApiKey.substr(0, 8)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DeploymentFileProblemTest,
    ::testing::Values(
        FileProblemCase{"missing", nullptr, "does not exist; its settings are ignored"},
        // The parser would quote the text near the error, here a key.
        FileProblemCase{"cut_off", R"({"analyticsApiKey": "Q7W3E9R5T1Y8U2I6O4P0)", "is not valid JSON (at byte"},
        FileProblemCase{"bad_literal", R"({"analyticsApiKey": Q7W3E9R5T1Y8U2I6O4P0})", "is not valid JSON (at byte"},
        FileProblemCase{"not_an_object", R"(["Q7W3E9R5T1Y8U2I6O4P0"])", "is not a JSON object"},
        FileProblemCase{"number", R"({"analyticsApiKey": 12345})", "analyticsApiKey holds a JSON number, expected a text"},
        FileProblemCase{"unknown_member", R"({"analyticsKey": "Q7W3E9R5T1Y8U2I6O4P0"})", "unknown setting \"analyticsKey\""},
        // Numbers beyond every range, anywhere in the file, once ended every start.
        FileProblemCase{"key_out_of_range", R"({"analyticsApiKey": 1e999})", "holds a number out of range"},
        FileProblemCase{"deep_out_of_range", R"({"analyticsApiKey": "Q7W3E9R5T1Y8U2I6O4P0", "x": [{"y": -1e999}]})",
                        "holds a number out of range"}),
    &LabelOf<FileProblemCase>);

struct RedactedCase {
    const char* key;
    const char* shown;
};

class RedactedTest : public ::testing::TestWithParam<RedactedCase> {};

TEST_P(RedactedTest, ShowsAtMostFourCharactersAndTheLength) { EXPECT_EQ(Redacted(GetParam().key), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(Keys, RedactedTest,
                         ::testing::Values(RedactedCase{"Q7W3E9R5T1Y8U2I6O4P0", "Q7W3... (20 characters)"},
                                           RedactedCase{"abcdefghi", "abcd... (9 characters)"},
                                           RedactedCase{"abcdefgh", "(8 characters)"}, RedactedCase{"abc", "(3 characters)"},
                                           RedactedCase{"", "(0 characters)"}));

}  // namespace
}  // namespace legion
