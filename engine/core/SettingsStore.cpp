/*
 * Holds settings in a map that is loaded once from a JSON file and written back only by Save. The
 * constructor takes in the entries that are strings or 32-bit integers; getters and setters then
 * work on the map alone. Each entry remembers its kind, which the getters check and Save uses to
 * write the matching JSON type.
 */
#include "engine/core/SettingsStore.h"

#include <cstdlib>
#include <limits>

#include "engine/core/AtomicFile.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Quildor::Engine {

// Only an absolute XDG_CONFIG_HOME counts; otherwise HOME is used, or the working directory when
// HOME is unset or empty.
std::filesystem::path SettingsStore::DefaultFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        return std::filesystem::path(config) / "quildor";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && home[0] ? home : ".") / ".config" / "quildor";
}

SettingsStore::SettingsStore(std::filesystem::path folder) : file(std::move(folder) / "settings.json") {
    const Result<std::string> text = ReadWholeFile(file);
    if (!text) return;
    const auto json = ParseJson(text.Value());
    if (!json.is_object()) {
        std::error_code error;
        std::filesystem::rename(file, file.string() + ".bad", error);
        Log("Quildor settings: " + file.string() + " is not a settings file; kept it as settings.json.bad");
        return;
    }
    // Integers are range-checked as 64-bit before the cast, so 3000000000 is skipped rather than
    // wrapped to a negative number. A skipped entry never enters the map, so the next Save writes
    // a file without it.
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
            values[key] = static_cast<int32_t>(value.get<int64_t>());
        } else {
            Log("Quildor settings: skipped \"" + key + "\", which holds neither text nor a whole number");
        }
    }
}

// True for either kind, so GetInt can still return its fallback for a key that exists but holds
// text.
bool SettingsStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<std::string>(found->second))
        return std::string(fallback);
    return std::get<std::string>(found->second);
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t fallback) const {
    const auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<int32_t>(found->second)) return fallback;
    return std::get<int32_t>(found->second);
}

// Replaces whatever the key held, an integer included; the kind changes with the value.
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), Value(std::string(value)));
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
    values.insert_or_assign(std::string(key), Value(value));
}

void SettingsStore::Delete(std::string_view key) {
    const auto found = values.find(key);
    if (found != values.end()) values.erase(found);
}

Result<> SettingsStore::Save() {
    Json json = Json::object();
    for (const auto& [key, value] : values) {
        // A null pointer here means the integer, the only other alternative; with a third kind in
        // Value, the std::get below would throw.
        if (const auto* text = std::get_if<std::string>(&value)) {
            json[key] = *text;
        } else {
            json[key] = std::get<int32_t>(value);
        }
    }
    const std::string content = json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    Result<> written = WriteFileAtomically(file, content, 0644);
    if (!written) Log("Quildor settings: " + written.Error());
    return written;
}

} // namespace Quildor::Engine
