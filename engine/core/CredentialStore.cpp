/*
 * Keeps named secrets in a map backed by one JSON file. The constructor narrows the folder, reads
 * the file and fills the map; from then on Read answers from the map alone. Store and Delete
 * change the map first and then have Write put the whole map on disk, so a change made to the file
 * from outside goes unseen and is replaced by the next write.
 */
#include "engine/core/CredentialStore.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

#include "engine/core/AtomicFile.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Quildor::Engine {

// A relative XDG_STATE_HOME is passed over. With HOME unset or empty too, the path starts at the
// working directory.
std::filesystem::path CredentialStore::DefaultFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        return std::filesystem::path(state) / "quildor";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && home[0] ? home : ".") / ".local" / "state" / "quildor";
}

namespace {

// Takes back a folder or file that others can reach: the store was not made that way by us.
void MakePrivate(const std::filesystem::path& path, mode_t type, mode_t mode, std::string_view what) {
    struct stat info {};
    // The mask 077 picks the group and other bits: 0644 leaves 044 and is narrowed, 0600 leaves 0
    // and is left alone. A missing path or one of another type is left alone too.
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & S_IFMT) != type || (info.st_mode & 077) == 0)
        return;
    if (::chmod(path.c_str(), mode) == 0) {
        Log("Quildor credentials: " + path.string() + " was open to others; made the " + std::string(what) +
            " private");
    } else {
        Log("Quildor credentials: " + path.string() + " is open to others and could not be made private");
    }
}

} // namespace

CredentialStore::CredentialStore(std::filesystem::path folder)
    : file(std::move(folder) / "credentials.json") {
    // Before anything is read: a folder that others can list or write to would let them watch or
    // replace the file, whatever the file's own mode.
    MakePrivate(file.parent_path(), S_IFDIR, 0700, "folder");
    const Result<std::string> text = ReadWholeFile(file);
    if (!text) return;
    MakePrivate(file, S_IFREG, 0600, "file");
    const auto json = ParseJson(text.Value());
    // Text that failed to parse gives a discarded value, which is no object either, so broken JSON
    // and a valid array or number both end here.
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
    // Deleting an unknown name succeeds without touching the disk.
    if (found == secrets.end()) return {};
    secrets.erase(found);
    return Write();
}

Result<> CredentialStore::Write() {
    Json json = Json::object();
    for (const auto& [name, secret] : secrets) json[name] = secret;
    // With the replace handler, dump puts U+FFFD in place of invalid UTF-8 instead of throwing.
    Result<> written =
        WriteFileAtomically(file, json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", 0600);
    if (!written) Log("Quildor credentials: " + written.Error());
    return written;
}

} // namespace Quildor::Engine
