// Writes every picture the art kit and the ambience paint in code, and the UI art that tests and
// tools paint in place of authored art, as DIR/<name>.png, and prints
// each picture's size and content hash (the lines of tests/golden/art-hashes.txt).
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/gfx/NullAssetLoader.h"
#include "engine/gfx/PngFile.h"
#include "render/Ambience.h"
#include "render/ArtKit.h"
#include "tests/support/HudFixtureArt.h"
#include "tests/support/UiFixtureArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artdump DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "Quildor artdump: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    Quildor::Engine::NullAssetLoader noAssets;
    Quildor::Arena::ArtKit kit(noAssets);
    auto pictures = kit.CodeMadePictures();
    for (auto& p : Quildor::Arena::Ambience::CodeMadePictures()) pictures.push_back(std::move(p));
    for (auto& p : Quildor::Testing::UiFixtureArt::Pictures()) pictures.push_back(std::move(p));
    for (auto& p : Quildor::Testing::HudFixtureArt::Pictures()) pictures.push_back(std::move(p));
    int failures = 0;
    for (const auto& [name, texture] : pictures) {
        const Quildor::Engine::Result<> written =
            Quildor::Engine::PngFile::Write(dir / (name + ".png"), *texture);
        if (!written) {
            std::fprintf(stderr, "Quildor artdump: %s: %s\n", name.c_str(), written.Error().c_str());
            ++failures;
        }
        std::printf("%s %dx%d %016" PRIx64 "\n", name.c_str(), texture->Width(), texture->Height(),
                    texture->ContentHash());
    }
    return failures == 0 ? 0 : 1;
}
