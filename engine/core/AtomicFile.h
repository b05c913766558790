#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace Quildor::Engine {

// Replaces a file's content as one step: the text goes to a new file beside it (created with the
// given mode, flushed to disk) that is then renamed over the old one. Creates the folder (mode
// 0700 when it is new). Returns an empty text on success, else what failed.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view content, unsigned mode);

// The whole content of a file; false when it cannot be read (missing included).
bool ReadWholeFile(const std::filesystem::path& file, std::string& content);

} // namespace Quildor::Engine
