/*
 * Makes a uniquely named folder, writes files into it and removes the whole tree when the object
 * ends.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace Quildor::Testing {

TempFolder::TempFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters inside the string itself, so after success the pattern
    // is the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure there instead of throwing a filesystem error
    // out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::filesystem::path TempFolder::Write(const std::string& name, const std::string& content) const {
    auto file = path / name;
    std::ofstream out(file, std::ios::binary);
    out << content;
    // A failed open also shows here, for example when the name has a subfolder that does not
    // exist.
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

} // namespace Quildor::Testing
