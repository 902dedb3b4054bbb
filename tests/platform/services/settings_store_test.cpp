#include "platform/services/settings_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/log_capture.h"

namespace legion {
namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "legion-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// settings.json.damaged-20261222T223618Z, perhaps followed by -2, -3...
bool IsDamagedCopyName(std::string_view name) {
    constexpr std::string_view prefix = "settings.json.damaged-";
    constexpr std::string_view stamp = "########T######Z";
    if (!name.starts_with(prefix) || name.size() < prefix.size() + stamp.size()) {
        return false;
    }
    name.remove_prefix(prefix.size());
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i < stamp.size(); ++i) {
        if (stamp[i] == '#' ? !digit(name[i]) : name[i] != stamp[i]) {
            return false;
        }
    }
    name.remove_prefix(stamp.size());
    if (name.empty()) {
        return true;
    }
    return name.size() > 1 && name[0] == '-' && std::all_of(name.begin() + 1, name.end(), digit);
}

std::vector<fs::path> DamagedCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (IsDamagedCopyName(entry.path().filename().string())) {
            copies.push_back(entry.path());
        }
    }
    return copies;
}

bool Mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SettingsStoreTest : public testing::Test {
protected:
    fs::path File() const { return temp_.Path() / "settings.json"; }

    TempFolder temp_;
};

TEST_F(SettingsStoreTest, ValuesSurviveRestart) {
    const fs::path file = temp_.Path() / "not" / "yet" / "there" / "settings.json";
    LogCapture capture;
    {
        SettingsStore store(file);
        store.SetInt("Level", 3);
        store.SetInt("Settings.audio", -1);
        store.SetInt("Lowest", INT32_MIN);
        store.SetInt("Highest", INT32_MAX);
        store.SetString("Name", "abc");
        store.SetString("Empty", "");
        store.SetString("Tricky \"key\"\n", "Ünïcödé \\ \"quoted\"");
        store.SetInt("Level", 4);
    }
    SettingsStore restarted(file);
    EXPECT_EQ(restarted.File(), file);
    EXPECT_EQ(restarted.GetInt("Level"), 4);
    EXPECT_EQ(restarted.GetInt("Settings.audio"), -1);
    EXPECT_EQ(restarted.GetInt("Lowest"), INT32_MIN);
    EXPECT_EQ(restarted.GetInt("Highest"), INT32_MAX);
    EXPECT_EQ(restarted.GetString("Name"), "abc");
    EXPECT_TRUE(restarted.HasKey("Empty"));
    EXPECT_EQ(restarted.GetString("Empty", "default"), "");
    EXPECT_EQ(restarted.GetString("Tricky \"key\"\n"), "Ünïcödé \\ \"quoted\"");
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(SettingsStoreTest, DeletionsSurviveRestart) {
    {
        SettingsStore store(File());
        store.SetInt("Level", 3);
        store.SetInt("Coins", 10);
        store.DeleteKey("Level");
    }
    {
        SettingsStore store(File());
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(store.GetInt("Coins"), 10);
        store.DeleteAll();
    }
    SettingsStore store(File());
    EXPECT_FALSE(store.HasKey("Coins"));
}

TEST_F(SettingsStoreTest, MissingFileGivesDefaults) {
    LogCapture capture;
    const SettingsStore store(File());
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level"), 0);
    EXPECT_EQ(store.GetInt("Level", 12), 12);
    EXPECT_EQ(store.GetString("Name"), "");
    EXPECT_EQ(store.GetString("Name", "Guest"), "Guest");
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SettingsStoreTest, KindMismatchGivesDefault) {
    {
        SettingsStore store(File());
        store.SetString("Level", "3");
        store.SetInt("Name", 5);
    }
    SettingsStore store(File());
    EXPECT_TRUE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level", 9), 9);
    EXPECT_EQ(store.GetString("Level"), "3");
    EXPECT_TRUE(store.HasKey("Name"));
    EXPECT_EQ(store.GetString("Name", "x"), "x");
    EXPECT_EQ(store.GetInt("Name"), 5);
}

TEST_F(SettingsStoreTest, ReadsAndWritesTheDocumentedFormat) {
    WriteBytes(File(), R"({"version": 1, "values": {"Level": 3, "Settings.audio": -1, "Name": "abc", "Top": 2147483647}})");
    {
        LogCapture capture;
        SettingsStore store(File());
        EXPECT_EQ(store.GetInt("Level"), 3);
        EXPECT_EQ(store.GetInt("Settings.audio"), -1);
        EXPECT_EQ(store.GetString("Name"), "abc");
        EXPECT_EQ(store.GetInt("Top"), INT32_MAX);
        EXPECT_TRUE(capture.Lines().empty());
        store.SetInt("Coins", 7);
    }
    const auto written = nlohmann::json::parse(ReadBytes(File()));
    const auto expected = nlohmann::json::parse(
        R"({"version": 1, "values": {"Level": 3, "Settings.audio": -1, "Name": "abc", "Top": 2147483647, "Coins": 7}})");
    EXPECT_EQ(written, expected);
}

struct DamageCase {
    std::string name;
    std::string bytes;
    std::string problem;
    bool keepsCoins = false;  // a damaged value costs only itself: "Coins": 5 reads on
};

void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

class DamagedSettingsTest : public testing::TestWithParam<DamageCase> {
protected:
    TempFolder temp_;
};

TEST_P(DamagedSettingsTest, IsKeptAsideAndPlayStartsFromDefaults) {
    const fs::path file = temp_.Path() / "settings.json";
    WriteBytes(file, GetParam().bytes);
    LogCapture capture;
    {
        SettingsStore store(file);
        EXPECT_EQ(store.HasKey("Coins"), GetParam().keepsCoins);
        EXPECT_EQ(store.GetInt("Level", 7), 7);
        EXPECT_TRUE(store.TakeResetNotice());
        EXPECT_FALSE(store.TakeResetNotice());
        // What was kept is on disk at once, before any change: the damaged file has left its place.
        EXPECT_EQ(fs::exists(file), GetParam().keepsCoins);
        if (GetParam().keepsCoins) {
            EXPECT_EQ(SettingsStore(file).GetInt("Coins"), 5);
        }

        const std::vector<fs::path> copies = DamagedCopies(temp_.Path());
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(ReadBytes(copies[0]), GetParam().bytes);

        ASSERT_EQ(capture.Lines().size(), 1U);
        const LogCapture::Line& line = capture.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_TRUE(Mentions(line.text, file.string())) << line.text;
        EXPECT_TRUE(Mentions(line.text, GetParam().problem)) << line.text;
        EXPECT_TRUE(Mentions(line.text, copies[0].string())) << line.text;

        store.SetInt("Level", 2);
    }
    SettingsStore restarted(file);
    EXPECT_EQ(restarted.GetInt("Level"), 2);
    EXPECT_EQ(restarted.HasKey("Coins"), GetParam().keepsCoins);
    EXPECT_FALSE(restarted.TakeResetNotice());
    EXPECT_EQ(capture.Lines().size(), 1U);
}

const std::string values = R"({"version": 1, "values": {"Coins": 5, "Level": )";

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsTest,
    testing::Values(DamageCase{"NotJson", "Level = 3", "not valid JSON"}, DamageCase{"Empty", "", "empty"},
                    DamageCase{"Truncated", values + "3", "cut off"},
                    DamageCase{"BinaryGarbage", std::string("\x00\xff\x13{\x7f\xfe\"", 7), "not valid JSON"},
                    DamageCase{"TrailingGarbage", values + "3}} }", "not valid JSON"},
                    DamageCase{"InvalidUtf8", values + "\"\xff\xfe\"}}", "not valid JSON"},
                    DamageCase{"DeepNesting", std::string(200000, '['), "not valid JSON"},
                    DamageCase{"TooLarge", values + "3}}" + std::string(2 << 20, ' '), "larger than"},
                    DamageCase{"TopLevelArray", "[1, 2]", "not a JSON object"},
                    DamageCase{"NoVersion", R"({"values": {"Coins": 5}})", "version"},
                    DamageCase{"VersionAsText", R"({"version": "1", "values": {"Coins": 5}})", "version"},
                    DamageCase{"OtherVersion", R"({"version": 2, "values": {"Coins": 5}})", "version 2"},
                    DamageCase{"NoValues", R"({"version": 1, "Coins": 5})", "\"values\""},
                    DamageCase{"ValuesAsArray", R"({"version": 1, "values": ["Coins", 5]})", "\"values\""},
                    DamageCase{"FloatValue", values + "1.5}}", "\"Level\" is a number but not a 32-bit integer", true},
                    DamageCase{"BoolValue", values + "true}}", "boolean", true},
                    DamageCase{"NullValue", values + "null}}", "null", true},
                    DamageCase{"ObjectValue", values + "{\"n\": 3}}}", "object", true},
                    DamageCase{"HugeNumber", values + "123456789012345678901234567890}}", "not a 32-bit integer", true},
                    DamageCase{"AboveInt32", values + "2147483648}}", "32-bit", true},
                    DamageCase{"BelowInt32", values + "-2147483649}}", "32-bit", true},
                    DamageCase{"FloatAboveInt32", values + "1e20}}", "not a 32-bit integer", true}),
    [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

// A number without a fraction is an integer however it is spelled: a hand-edited or foreign
// writer's 5.0 keeps the player's progress.
TEST_F(SettingsStoreTest, IntegralNumbersReadAsIntegers) {
    const std::pair<const char*, int32_t> cases[] = {
        {"5.0", 5}, {"1e3", 1000}, {"-0.0", 0}, {"2147483647.0", INT32_MAX}, {"-2147483648.0", INT32_MIN}};
    LogCapture capture;
    for (const auto& [spelled, expected] : cases) {
        WriteBytes(File(), std::string(R"({"version": 1, "values": {"Level": )") + spelled + "}}");
        SettingsStore store(File());
        EXPECT_EQ(store.GetInt("Level"), expected) << spelled;
        EXPECT_FALSE(store.TakeResetNotice()) << spelled;
    }
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_TRUE(DamagedCopies(temp_.Path()).empty());
}

TEST_F(SettingsStoreTest, EveryDamagedCopyIsKept) {
    LogCapture capture;
    for (const char* garbage : {"first", "second", "third"}) {
        WriteBytes(File(), garbage);
        SettingsStore store(File());
    }
    const std::vector<fs::path> copies = DamagedCopies(temp_.Path());
    ASSERT_EQ(copies.size(), 3U);
    std::vector<std::string> kept;
    for (const fs::path& copy : copies) {
        kept.push_back(ReadBytes(copy));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3U);
}

TEST_F(SettingsStoreTest, FolderInPlaceOfFileIsMovedAside) {
    fs::create_directory(File());
    LogCapture capture;
    SettingsStore store(File());
    EXPECT_EQ(DamagedCopies(temp_.Path()).size(), 1U);
    ASSERT_EQ(capture.Lines().size(), 1U);
    EXPECT_TRUE(Mentions(capture.Lines()[0].text, "not a regular file")) << capture.Lines()[0].text;
    store.SetInt("Level", 1);
    EXPECT_EQ(SettingsStore(File()).GetInt("Level"), 1);
}

TEST_F(SettingsStoreTest, WriteInterruptedBeforeRenameLosesNothing) {
    const fs::path temporary = temp_.Path() / "settings.json.tmp";
    LogCapture capture;

    // Only the temporary exists when the very first write was cut short; it must not count.
    WriteBytes(temporary, R"({"version": 1, "values": {"Level": 9}})");
    EXPECT_FALSE(SettingsStore(File()).HasKey("Level"));

    SettingsStore(File()).SetInt("Level", 3);
    WriteBytes(temporary, R"({"version": 1, "values": {"Lev)");
    {
        SettingsStore store(File());
        EXPECT_EQ(store.GetInt("Level"), 3);
        store.SetInt("Coins", 5);
    }
    SettingsStore restarted(File());
    EXPECT_EQ(restarted.GetInt("Level"), 3);
    EXPECT_EQ(restarted.GetInt("Coins"), 5);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(DamagedCopies(temp_.Path()).empty());
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedOnceAndKeepsValues) {
    struct Case {
        std::string name;
        fs::path file;
        fs::path obstacle;
        bool obstacleIsFolder;
        std::string reason;
    };
    const fs::path blocked = temp_.Path() / "blocked";
    const fs::path busy = temp_.Path() / "busy";
    const Case cases[] = {
        {"parent is a regular file", blocked / "sub" / "settings.json", blocked, false, "Not a directory"},
        {"temporary name taken by a folder", busy / "settings.json", busy / "settings.json.tmp", true, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> before;
        if (!c.obstacleIsFolder) {
            WriteBytes(c.obstacle, "in the way");
        } else {
            SettingsStore(c.file).SetInt("Level", 3);
            before = ReadBytes(c.file);
            fs::create_directories(c.obstacle / "content");
        }

        LogCapture capture;
        SettingsStore store(c.file);
        store.SetInt("Level", 4);
        store.SetString("Name", "abc");
        EXPECT_EQ(store.GetInt("Level"), 4);
        EXPECT_EQ(store.GetString("Name"), "abc");
        ASSERT_EQ(capture.Lines().size(), 1U);
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(Mentions(capture.Lines()[0].text, c.file.string())) << capture.Lines()[0].text;
        EXPECT_TRUE(Mentions(capture.Lines()[0].text, c.reason)) << capture.Lines()[0].text;
        if (before) {
            EXPECT_EQ(ReadBytes(c.file), *before);
        }

        // Setting an unchanged value still has to retry, since the file never got it.
        fs::remove_all(c.obstacle);
        store.SetInt("Level", 4);
        const SettingsStore restarted(c.file);
        EXPECT_EQ(restarted.GetInt("Level"), 4);
        EXPECT_EQ(restarted.GetString("Name"), "abc");
        EXPECT_EQ(capture.Lines().size(), 1U);
    }
}

TEST(SettingsStoreDefaultsTest, DataDirFollowsEnvironment) {
    struct Case {
        std::optional<std::string> dataHome;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/xdg/data/legion"},
        {std::nullopt, "/home/player/.local/share/legion"},
        {"", "/home/player/.local/share/legion"},
        {"relative/data", "/home/player/.local/share/legion"},
    };

    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
        explicit SavedVariable(const char* variable) : name(variable) {
            if (const char* current = getenv(variable)) {
                value = current;
            }
        }
        SavedVariable(const SavedVariable&) = delete;
        SavedVariable& operator=(const SavedVariable&) = delete;
        ~SavedVariable() {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    };
    const SavedVariable savedHome("HOME");
    const SavedVariable savedDataHome("XDG_DATA_HOME");

    setenv("HOME", "/home/player", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome.value_or("(unset)"));
        if (c.dataHome) {
            setenv("XDG_DATA_HOME", c.dataHome->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(SettingsStore::DefaultDataDir(), fs::path(c.expected));
        EXPECT_EQ(SettingsStore::DefaultFile(), fs::path(c.expected) / "settings.json");
    }
}

}  // namespace
}  // namespace legion
