#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Result.h"

namespace Quildor::Engine {

// The game's persistent settings: strings and integers by name, kept in "settings.json" in one
// folder. Changes stay in memory until Save, which writes a new file and renames it over the old
// one, so that a crash never leaves half a file. Secrets never go here (see CredentialStore).
class SettingsStore {
public:
    // $XDG_CONFIG_HOME/quildor, else ~/.config/quildor.
    static std::filesystem::path DefaultFolder();

    // Reads the folder's file when there is one. An unreadable file is logged and set aside as
    // "settings.json.bad" so that the next Save does not destroy it.
    explicit SettingsStore(std::filesystem::path folder = DefaultFolder());

    const std::filesystem::path& File() const { return file; }

    bool HasKey(std::string_view key) const;
    // The stored value, or the default when the key is missing or holds the other kind.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int32_t value);
    void Delete(std::string_view key);

    // Writes the file (creating the folder); a failure is also logged.
    Result<> Save();

private:
    using Value = std::variant<std::string, int32_t>;
    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
};

} // namespace Quildor::Engine
