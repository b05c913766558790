#include "engine/ui/Font.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/gfx/FolderAssetLoader.h"

namespace Quildor::Engine::Ui {
namespace {

namespace fs = std::filesystem;

TEST(FontTest, TheDisplayFontComesThroughTheAssetLoaderAsTtfOrOtf) {
    fs::path root = fs::temp_directory_path() / ("quildor-fonts-" + std::to_string(::getpid()));
    fs::create_directories(root / "Fonts");
    std::vector<std::string> logged;
    LogSink previous = SetLogSink([&](std::string_view l) { logged.emplace_back(l); });
    fs::path face = Font::StockFolder() / "DejaVuMathTeXGyre.ttf";
    if (!fs::exists(face)) GTEST_SKIP() << "no DejaVu fonts";
    fs::copy_file(face, root / "Fonts/QuildorDisplay.ttf");
    fs::copy_file(face, root / "Fonts/Other.otf");
    std::ofstream(root / "Fonts/Broken.ttf") << "not a font";

    FolderAssetLoader loader(root);
    FontPtr display = Font::Load(loader, "Fonts/QuildorDisplay");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Name(), "Fonts/QuildorDisplay");
    EXPECT_EQ(display->Bytes().size(), fs::file_size(face));
    EXPECT_NE(Font::Load(loader, "Fonts/Other"), nullptr);
    EXPECT_EQ(Font::Load(loader, "Fonts/Broken"), nullptr);
    EXPECT_EQ(Font::Load(loader, "Fonts/Missing"), nullptr);
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(Font::Load(loader, "../Fonts/QuildorDisplay"), nullptr);
    EXPECT_EQ(logged.size(), 1u) << "the unsafe name is refused and said so";
    // Two loads are two fonts with their own identity.
    EXPECT_NE(Font::Load(loader, "Fonts/QuildorDisplay")->Id(), display->Id());
    SetLogSink(previous);
    fs::remove_all(root);
}

} // namespace
} // namespace Quildor::Engine::Ui
