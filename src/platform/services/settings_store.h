#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace legion {

// Settings that outlive the game: 32-bit integers and UTF-8 texts by key, kept in one file that
// every change rewrites whole. A damaged file is moved aside and play goes on from defaults, or
// from the values of it that still read correctly.
// Use from one thread.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key that holds a text reads as the default integer, and the other way round.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    void SetInt(const std::string& key, int32_t value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // Bytes that are not valid UTF-8 are saved as U+FFFD.
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::filesystem::path& File() const;

    // True once after the stored file was found damaged and set aside, so the player can be told.
    bool TakeResetNotice();

    // $XDG_DATA_HOME/legion when that is an absolute path, otherwise $HOME/.local/share/legion.
    static std::filesystem::path DefaultDataDir();
    static std::filesystem::path DefaultFile(const std::filesystem::path& dataDir = DefaultDataDir());

private:
    using Value = std::variant<int32_t, std::string>;

    void Load();
    void SetAside(const std::string& problem, std::size_t kept = 0);
    void Set(const std::string& key, Value value);
    void Save();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    // False while the file lacks changes that memory has, so the next change retries the write.
    bool saved_ = true;
    // Only the first of a run of failed writes is logged; a game may change settings every second.
    bool failureReported_ = false;
    bool resetNotice_ = false;
};

}  // namespace legion
