#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace Quildor::Testing {

// A fresh folder of its own under the system's temporary folder (named "<prefix>-XXXXXX"), removed
// with everything in it by the destructor. Tests that need a home, a state or a config folder put
// it inside one, so that nothing of theirs lands at a fixed path shared with other runs.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "quildor-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // Writes a file in the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path path;
};

} // namespace Quildor::Testing
