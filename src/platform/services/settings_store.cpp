// The settings file, settings.json, is UTF-8 JSON:
//
//   {"version": 1, "values": {"Level": 3, "Settings.audio": -1, "Name": "abc"}}
//
// In "values", a JSON integer (or a number without a fraction, such as 5.0) is an integer setting
// and a JSON string a text setting. Other members beside "version" and "values" are ignored, and
// dropped by the next write.
//
// A file that is not JSON or has another shape or version counts as damaged whole: play starts from
// defaults. A file whose shape is right but which holds values of another kind (true, 1.5, null, an
// integer outside the 32-bit range) is damaged too, but every value that reads correctly is kept and
// written back at once, so a single bad entry does not cost the player their progress. Either way the
// damaged file is renamed to settings.json.damaged-<UTC time, e.g. 20261222T223618Z>[-<n>] so nothing
// is lost, and TakeResetNotice() tells the game once that the player should hear of it.
//
// Every change writes settings.json.tmp beside the file, fsyncs it and renames it over the file, so
// the file is always an old or a new whole. A .tmp left by an interrupted write is never read.

#include "platform/services/settings_store.h"

#include "platform/services/browser_storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/core/log.h"
#include "platform/core/whole_file.h"

namespace legion {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr int formatVersion = 1;
// Far beyond any real settings file; refusing more keeps a garbage file from filling memory.
constexpr std::size_t maxFileBytes = 1 << 20;

std::string Quoted(const fs::path& path) {
    std::string quoted = "\"";
    quoted.append(path.string()).push_back('"');
    return quoted;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string QuotedKey(const std::string& key) { return Json(key).dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
    return text.data();
}

// Why a JSON value is neither a 32-bit integer nor a text, or nothing when it reads as one.
std::optional<std::string> ReadValue(const Json& value, std::variant<int32_t, std::string>& out) {
    if (value.is_string()) {
        out = value.get<std::string>();
        return std::nullopt;
    }
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::trunc(number) != number) return std::string("is a number but not a 32-bit integer");
        if (!(number >= static_cast<double>(lowest) && number <= static_cast<double>(highest))) {
            return std::string("is a number but not a 32-bit integer");
        }
        out = static_cast<int32_t>(number);
        return std::nullopt;
    }
    if (!value.is_number_integer()) return "is " + std::string(value.type_name()) + ", not an integer or a text";
    const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(highest)
                                                 : value.get<int64_t>() >= lowest && value.get<int64_t>() <= highest;
    if (!fits) return std::string("is an integer outside the 32-bit range");
    out = static_cast<int32_t>(value.get<int64_t>());
    return std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) { Load(); }

void SettingsStore::Load() {
    WholeFile read = ReadWholeFile(file_, maxFileBytes);
    if (!read.present) {
        return;
    }
    if (!read.problem.empty()) {
        SetAside(read.problem);
        return;
    }
    if (read.text.empty()) {
        SetAside("empty");
        return;
    }

    Json document;
    try {
        document = Json::parse(read.text);
    } catch (const Json::parse_error& error) {
        const std::string size = std::to_string(read.text.size());
        SetAside(error.byte > read.text.size() ? "not valid JSON, cut off after " + size + " bytes"
                                               : "not valid JSON at byte " + std::to_string(error.byte) + " of " + size);
        return;
    } catch (const Json::exception& error) {
        SetAside(std::string("not valid JSON: ") + error.what());
        return;
    }

    if (!document.is_object()) {
        SetAside("not a JSON object");
        return;
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) {
        SetAside("no version number");
        return;
    }
    if (*version != formatVersion) {
        SetAside("unknown version " + version->dump());
        return;
    }
    const auto values = document.find("values");
    if (values == document.end() || !values->is_object()) {
        SetAside("no \"values\" object");
        return;
    }

    std::map<std::string, Value, std::less<>> loaded;
    std::string firstProblem;
    std::size_t dropped = 0;
    for (const auto& [key, value] : values->items()) {
        Value entry;
        if (const std::optional<std::string> problem = ReadValue(value, entry)) {
            if (dropped++ == 0) firstProblem = "value for " + QuotedKey(key) + " " + *problem;
            continue;
        }
        loaded.emplace(key, std::move(entry));
    }
    if (dropped == 0) {
        values_ = std::move(loaded);
        return;
    }
    const std::string others = dropped > 1 ? " and " + std::to_string(dropped - 1) + " more" : "";
    SetAside(firstProblem + others, loaded.size());
    values_ = std::move(loaded);
    // What was kept must be on disk before anything else happens: the damaged file is gone from its place.
    if (!values_.empty()) Save();
}

bool SettingsStore::TakeResetNotice() {
    const bool notice = resetNotice_;
    resetNotice_ = false;
    return notice;
}

void SettingsStore::SetAside(const std::string& problem, std::size_t kept) {
    resetNotice_ = true;
    const std::string outcome =
        kept == 0 ? "started from defaults" : "kept the " + std::to_string(kept) + " value(s) that read correctly";
    const std::string message = "settings file " + Quoted(file_) + " is damaged (" + problem + ")";
    const std::string stem = file_.filename().string() + ".damaged-" + UtcStamp();
    fs::path aside = file_.parent_path() / stem;
    for (int counter = 2;; ++counter) {
        std::error_code existsError;
        if (!fs::exists(fs::symlink_status(aside, existsError))) {
            break;
        }
        aside = file_.parent_path() / (stem + "-" + std::to_string(counter));
    }
    if (::rename(file_.c_str(), aside.c_str()) != 0) {
        Log::Error(message + "; could not move it aside (" + ErrnoText(errno) + "); " + outcome);
        return;
    }
    Log::Warning(message + "; kept it as " + Quoted(aside) + " and " + outcome);
    PersistBrowserStorage();
}

int32_t SettingsStore::GetInt(const std::string& key, int32_t defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<int32_t>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int32_t value) { Set(key, value); }

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

void SettingsStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool SettingsStore::HasKey(const std::string& key) const { return values_.contains(key); }

void SettingsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) == 0 && saved_) {
        return;
    }
    Save();
}

void SettingsStore::DeleteAll() {
    if (values_.empty() && saved_) {
        return;
    }
    values_.clear();
    Save();
}

const fs::path& SettingsStore::File() const { return file_; }

void SettingsStore::Set(const std::string& key, Value value) {
    const auto found = values_.find(key);
    if (found != values_.end() && found->second == value && saved_) {
        return;
    }
    values_.insert_or_assign(key, std::move(value));
    Save();
}

void SettingsStore::Save() {
    Json values = Json::object();
    for (const auto& [key, value] : values_) {
        // An init-capture, because clang 14 (the fuzzer's compiler) cannot capture a structured binding.
        std::visit([&values, &name = key](const auto& held) { values[name] = held; }, value);
    }
    const Json document = {{"version", formatVersion}, {"values", std::move(values)}};
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    const std::optional<std::string> problem = ReplaceWholeFile(file_, text);
    saved_ = !problem.has_value();
    if (saved_) {
        failureReported_ = false;
        PersistBrowserStorage();
        return;
    }
    if (!failureReported_) {
        failureReported_ = true;
        Log::Error("could not save settings to " + Quoted(file_) + " (" + *problem +
                   "); changes are kept only until the game quits");
    }
}

fs::path SettingsStore::DefaultDataDir() {
    const fs::path appFolder = "legion";
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr) {
        const fs::path path = dataHome;
        if (path.is_absolute()) {
            return path / appFolder;
        }
    }
    fs::path relativeToHome = fs::path(".local") / "share" / appFolder;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / relativeToHome;
    }
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return fs::path(found->pw_dir) / relativeToHome;
    }
    return relativeToHome;
}

fs::path SettingsStore::DefaultFile(const fs::path& dataDir) { return dataDir / "settings.json"; }

}  // namespace legion
