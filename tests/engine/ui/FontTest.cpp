/*
 * Copies an installed font into a temporary asset folder and loads it by names without extension,
 * checking which names yield a font, which yield null and which are logged. The test is skipped
 * where the font is not installed.
 */
#include "engine/ui/Font.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/gfx/FolderAssetLoader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Engine::Ui {
namespace {

namespace fs = std::filesystem;

TEST(FontTest, TheDisplayFontComesThroughTheAssetLoaderAsTtfOrOtf) {
    fs::path face = Font::StockFolder() / "DejaVuMathTeXGyre.ttf";
    if (!fs::exists(face)) GTEST_SKIP() << "no DejaVu fonts (package fonts-dejavu-core)";
    Testing::TempFolder root("quildor-fonts");
    Testing::LogCapture log;
    fs::create_directories(root.Path() / "Fonts");
    fs::copy_file(face, root.Path() / "Fonts/QuildorDisplay.ttf");
    fs::copy_file(face, root.Path() / "Fonts/Other.otf");
    root.Write("Fonts/Broken.ttf", "not a font");

    FolderAssetLoader loader(root.Path());
    FontPtr display = Font::Load(loader, "Fonts/QuildorDisplay");
    // Has to stop the test on failure, as the pointer is used below.
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Name(), "Fonts/QuildorDisplay");
    EXPECT_EQ(display->Bytes().size(), fs::file_size(face));
    EXPECT_NE(Font::Load(loader, "Fonts/Other"), nullptr);
    EXPECT_EQ(Font::Load(loader, "Fonts/Broken"), nullptr);
    EXPECT_EQ(Font::Load(loader, "Fonts/Missing"), nullptr);
    // Broken and missing fonts give null silently. This must be checked before the next load,
    // whose refusal adds the single line counted after it.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Font::Load(loader, "../Fonts/QuildorDisplay"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u) << "the unsafe name is refused and said so";
    // Two loads are two fonts with their own identity.
    EXPECT_NE(Font::Load(loader, "Fonts/QuildorDisplay")->Id(), display->Id());
}

} // namespace
} // namespace Quildor::Engine::Ui
