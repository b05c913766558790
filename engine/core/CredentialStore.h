#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace Quildor::Engine {

// Protected storage of short secrets by name: one file ("credentials.json", mode 0600, in a
// folder of mode 0700) that only the player's own account can read. Names are keys inside the
// file, never parts of a path. A file or folder found open to others is narrowed when the store
// opens. Every change is written at once, atomically. Nothing here ever puts a secret into a log
// line.
class CredentialStore {
public:
    // $XDG_STATE_HOME/quildor, else ~/.local/state/quildor.
    static std::filesystem::path DefaultFolder();

    explicit CredentialStore(std::filesystem::path folder = DefaultFolder());

    const std::filesystem::path& File() const { return file; }

    std::optional<std::string> Read(std::string_view name) const;
    // Both fail, with a log line naming the file, when the file could not be written; the change
    // then holds in memory only.
    Result<> Store(std::string_view name, std::string_view secret);
    Result<> Delete(std::string_view name);

private:
    Result<> Write();

    std::filesystem::path file;
    std::map<std::string, std::string, std::less<>> secrets;
};

} // namespace Quildor::Engine
