#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace Quildor::Engine {

// Replaces a file's content as one step: the text goes to a new file beside it (created with the
// given mode, flushed to disk) that is then renamed over the old one. Creates the folder (mode
// 0700 when it is new). A failure says what failed, naming the file or folder.
Result<> WriteFileAtomically(const std::filesystem::path& file, std::string_view content, unsigned mode);

// The whole content of a file; a failure when it cannot be read (missing included).
Result<std::string> ReadWholeFile(const std::filesystem::path& file);

} // namespace Quildor::Engine
