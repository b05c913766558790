#include <gtest/gtest.h>

#include "tests/home/HomeShotFixture.h"

namespace Quildor::Tools {
namespace {

struct HomeTabShot : HomeShot {};

// The middle of an element's box on the panel.
Engine::Vec2 Middle(Engine::Ui::Element& e) {
    const Engine::Rect box = e.PanelBox();
    return {box.x + box.w / 2, box.y + box.h / 2};
}

TEST_F(HomeTabShot, TheWalletCardIsPaperOverTheDarkVeil) {
    auto stage = Drawn("wallet-code");
    ASSERT_TRUE(stage);
    Testing::HomeRig& rig = stage->Rig();
    // Inside the card's padding, clear of its lines: the flat paper colour.
    const Engine::Rect card = rig.Find("wallet-card")->PanelBox();
    ExpectNear(At({card.x + 50, card.y + 50}), Bytes(Arena::Home::Cloth), "the card's plain paper");
    // Beside the lantern's glow, over the plain Battle tab: the overlay's veil.
    ExpectNear(At({60, 400}), Over({0.05f, 0.02f, 0.04f, 1}, 0.86f, Bytes(Arena::Home::Bg)),
               "the overlay's veil");
}

TEST_F(HomeTabShot, TheCardsTabShowsItsBarsAndTheSelectedTilesLitFrame) {
    auto stage = Drawn("cards");
    ASSERT_TRUE(stage);
    Testing::HomeRig& rig = stage->Rig();
    // Kitsune has a quarter of its copies (amber), tengu all of them (green).
    ExpectNear(At(Middle(*rig.Find("tile-kitsune")->Find("tile-fill"))), Bytes({1, 0.75f, 0.35f, 1}),
               "an amber fill");
    ExpectNear(At(Middle(*rig.Find("tile-tengu")->Find("tile-fill"))), Bytes({0.45f, 0.95f, 0.5f, 1}),
               "a green fill");

    // The selected oni's frame is its rarity colour brightened toward white; tanuki, of the same
    // rarity and not selected, keeps the plain one.
    const Engine::Color rare = Arena::Hud::RarityColor(Sim::Rarity::Rare);
    const Engine::Color lit{rare.r + 0.65f * (1 - rare.r), rare.g + 0.65f * (1 - rare.g),
                            rare.b + 0.65f * (1 - rare.b), 1};
    auto frame = [&](const char* tile) {
        const Engine::Rect box = rig.Find(tile)->PanelBox();
        const auto px = HomeStage::Pixel(*renderer, {box.x + 2, box.y + box.h / 2});
        return Rgb{px[0], px[1], px[2]};
    };
    ExpectNear(frame("tile-oni"), Bytes(lit), "the selected tile's frame");
    ExpectNear(frame("tile-tanuki"), Bytes(rare), "a tile's frame");
    ASSERT_NE(rig.Find("card-plate"), nullptr);
}

} // namespace
} // namespace Quildor::Tools
