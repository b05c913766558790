#pragma once
// The real game run by a test: its environment with settings, credentials and assets in folders
// under one home of the test's own, headless SDL and silent audio; and the settings of a player
// who has had every lesson, so that no hint stands over a screenshot.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/SettingsStore.h"

namespace Quildor::Testing {

inline std::map<std::string, std::string> GameEnvironment(const std::filesystem::path& home) {
    std::filesystem::create_directories(home / "assets");
    return {{"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"XDG_CONFIG_HOME", (home / "config").string()},
            {"XDG_STATE_HOME", (home / "state").string()},
            {"QUILDOR_ASSETS", (home / "assets").string()}};
}

// The game's settings store under that home.
inline std::filesystem::path GameSettings(const std::filesystem::path& home) {
    return home / "config" / "quildor";
}

inline void LearnEveryLesson(const std::filesystem::path& home) {
    Engine::SettingsStore settings(GameSettings(home));
    for (const char* lesson : {"goal", "drag", "captain", "flyer", "pocket", "double", "overtime", "energy"})
        settings.SetInt(std::string("lesson.") + lesson, 1);
    if (!settings.Save()) throw std::runtime_error("cannot save the settings under " + home.string());
}

} // namespace Quildor::Testing
