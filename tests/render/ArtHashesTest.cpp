#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/gfx/NullAssetLoader.h"
#include "render/Ambience.h"
#include "render/ArtKit.h"
#include "tests/support/HudFixtureArt.h"
#include "tests/support/UiFixtureArt.h"

namespace Quildor::Arena {
namespace {

// Every picture painted in code (the art kit's, the ambience's, and the UI art that tests and tools
// paint in place of authored art) must match the committed list: a change to a recipe, to the
// painter's coverage or blending, or to the byte conversion shows here as a changed line.
TEST(ArtHashes, CodeMadePicturesMatchTheGoldenList) {
    std::ifstream in(QUILDOR_SOURCE_DIR "/tests/golden/art-hashes.txt");
    ASSERT_TRUE(in) << "tests/golden/art-hashes.txt is missing";
    std::map<std::string, std::string> golden;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, size, hash;
        words >> name >> size >> hash;
        golden[name] = size + " " + hash;
    }

    Engine::NullAssetLoader none;
    ArtKit kit(none);
    auto pictures = kit.CodeMadePictures();
    for (auto& p : Ambience::CodeMadePictures()) pictures.push_back(std::move(p));
    for (auto& p : Testing::UiFixtureArt::Pictures()) pictures.push_back(std::move(p));
    for (auto& p : Testing::HudFixtureArt::Pictures()) pictures.push_back(std::move(p));
    std::map<std::string, std::string> made;
    for (const auto& [name, texture] : pictures) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016" PRIx64, texture->ContentHash());
        made[name] = std::to_string(texture->Width()) + "x" + std::to_string(texture->Height()) + " " + hash;
    }
    for (const auto& [name, value] : made) EXPECT_EQ(golden[name], value) << name;
    for (const auto& [name, value] : golden) EXPECT_TRUE(made.count(name)) << name << " is no longer made";
}

} // namespace
} // namespace Quildor::Arena
