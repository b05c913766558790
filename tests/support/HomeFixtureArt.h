#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/Texture.h"

namespace Quildor::Testing {

// Pictures painted in code that stand in for the home screens' authored art, which no build
// ships, written as PNG files into an assets folder ("Ui/<name>.png") so that the screens load
// them through the ordinary folder loader. Each is plain but recognisable in a screenshot, and
// sized the way the screens expect (the stall board's shelf and counter at their lines).
struct HomeFixtureArt {
    // Every picture of the set, by UI sprite name, but those of BattleTabNames.
    static const std::vector<std::string>& Names();
    // The captains' key art ("home-key-" and a captain) and the hero picture ("hero-kitsune"):
    // each changes what the Battle tab shows, so they are written only when named.
    static const std::vector<std::string>& BattleTabNames();
    // The picture of one name (null for a name outside the set).
    static Engine::TexturePtr Paint(const std::string& name);
    // Writes the named pictures (all of Names() when none are named) under root/Ui.
    static void Write(const std::filesystem::path& root, const std::vector<std::string>& names = {});
};

} // namespace Quildor::Testing
