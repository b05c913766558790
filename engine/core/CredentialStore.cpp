#include "engine/core/CredentialStore.h"

#include <cstdlib>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace Quildor::Engine {

std::filesystem::path CredentialStore::DefaultFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        return std::filesystem::path(state) / "quildor";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && home[0] ? home : ".") / ".local" / "state" / "quildor";
}

CredentialStore::CredentialStore(std::filesystem::path folder)
    : file(std::move(folder) / "credentials.json") {
    const Result<std::string> text = ReadWholeFile(file);
    if (!text) return;
    // A file that others can read was not made by us; take it back before anything else.
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        ::chmod(file.c_str(), 0600);
        Log("Quildor credentials: " + file.string() + " was readable by others; made it private");
    }
    const auto json = nlohmann::json::parse(text.Value(), nullptr, false);
    if (!json.is_object()) {
        std::error_code error;
        std::filesystem::rename(file, file.string() + ".bad", error);
        Log("Quildor credentials: " + file.string() +
            " is not a credentials file; kept it as credentials.json.bad");
        return;
    }
    for (const auto& [name, value] : json.items()) {
        if (value.is_string()) secrets[name] = value.get<std::string>();
    }
}

std::optional<std::string> CredentialStore::Read(std::string_view name) const {
    const auto found = secrets.find(name);
    if (found == secrets.end()) return std::nullopt;
    return found->second;
}

Result<> CredentialStore::Store(std::string_view name, std::string_view secret) {
    secrets.insert_or_assign(std::string(name), std::string(secret));
    return Write();
}

Result<> CredentialStore::Delete(std::string_view name) {
    const auto found = secrets.find(name);
    if (found == secrets.end()) return {};
    secrets.erase(found);
    return Write();
}

Result<> CredentialStore::Write() {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, secret] : secrets) json[name] = secret;
    Result<> written = WriteFileAtomically(
        file, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", 0600);
    if (!written) Log("Quildor credentials: " + written.Error());
    return written;
}

} // namespace Quildor::Engine
