/*
 * Replaces a file by writing a temporary one beside it, syncing it and renaming it over the
 * target, so readers find either the old content or the new. Failures after the temporary file is
 * opened remove it and leave the target as it was. Reading takes the whole file into a string.
 */
#include "engine/core/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Quildor::Engine {

namespace {

Failure Because(std::string_view what, const std::filesystem::path& path, int error) {
    return Failure{std::string(what) + " " + path.string() + ": " + std::strerror(error)};
}

} // namespace

Result<> WriteFileAtomically(const std::filesystem::path& file, std::string_view content, unsigned mode) {
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        if (!std::filesystem::exists(folder, error)) {
            std::filesystem::create_directories(folder, error);
            if (error) return Failure{"cannot create " + folder.string() + ": " + error.message()};
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
        }
    }

    // In the target's own folder, because rename cannot cross filesystems; the process id keeps
    // two processes from sharing one temporary file.
    const std::filesystem::path temporary = file.string() + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return Because("cannot create", temporary, errno);
    // The mode given to open is narrowed by the umask, never widened; fchmod makes it exact.
    ::fchmod(fd, mode);

    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // One write may take only part of the data, so the loop moves on by what was accepted and
        // repeats a call that a signal interrupted.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            // Saved first, since close and unlink may overwrite errno.
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return Because("cannot write", temporary, error);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Synced before the rename, so the new name does not appear ahead of its data after a crash.
    // The descriptor is closed even if this fails, and the sync error is the one reported.
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const int error = synced ? errno : syncError;
        ::unlink(temporary.c_str());
        return Because("cannot write", temporary, error);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Because("cannot replace", file, error);
    }
    return {};
}

Result<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Because("cannot read", file, errno);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on text, not the bad bit on in, so it yields an empty string
    // rather than a failure.
    if (in.bad()) return Failure{"cannot read " + file.string()};
    return text.str();
}

} // namespace Quildor::Engine
