#include "engine/gfx/SpriteMesh.h"

#include <gtest/gtest.h>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/Scene.h"

namespace Quildor::Engine {
namespace {

// A 40 by 20 texture, the sprite over its right half (20 by 20 texels) at 10 texels per unit.
SpritePtr HalfSprite(Vec2 pivot, Border border = {}) {
    auto tex = std::make_shared<Texture>(40, 20);
    return std::make_shared<const Sprite>(tex, Rect{20, 0, 20, 20}, pivot, 10.0f, border);
}

struct MeshFixture : ::testing::Test {
    Scene scene;
    SpriteRenderer& r = scene.Create("s").AddSpriteRenderer();
    std::vector<SpriteVertex> v;
    int Build(const Affine2& m = Affine2::Identity()) {
        v.clear();
        return SpriteMesh::Append(r, m, v);
    }
};

TEST_F(MeshFixture, SimpleQuadSitsAroundThePivotWithItsTexelRect) {
    r.SetSprite(HalfSprite({0.25f, 0.5f}));
    r.Tint = {1, 0.5f, 0, 0.5f};
    ASSERT_EQ(Build(Affine2::Trs({100, 0}, 0, {1, 1})), 1);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 99.5f); // 2 units wide, a quarter of it left of the pivot
    EXPECT_FLOAT_EQ(v[0].y, -1.0f);
    EXPECT_FLOAT_EQ(v[2].x, 101.5f);
    EXPECT_FLOAT_EQ(v[2].y, 1.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
    EXPECT_EQ(v[0].g, 128);
    EXPECT_EQ(v[0].a, 128);
}

TEST_F(MeshFixture, FlipsMirrorAboutThePivot) {
    r.SetSprite(HalfSprite({0.25f, 0}));
    r.FlipX = true;
    r.FlipY = true;
    ASSERT_EQ(Build(), 1);
    // The left corner (u 0.5) now lies at +0.5 and the bottom row (v 0) at the top.
    EXPECT_FLOAT_EQ(v[0].x, 0.5f);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 0.0f);
    EXPECT_FLOAT_EQ(v[2].x, -1.5f);
    EXPECT_FLOAT_EQ(v[2].y, -2.0f);
}

TEST_F(MeshFixture, SlicedKeepsBordersAndStretchesTheMiddle) {
    r.SetSprite(HalfSprite({0, 0}, {4, 0, 6, 0})); // 0.4 and 0.6 units of border
    r.Mode = DrawMode::Sliced;
    r.SetSize({10, 2});
    ASSERT_EQ(Build(), 3); // empty top and bottom rows give no quads
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[1].x, 0.4f);
    EXPECT_FLOAT_EQ(v[1].u, 24.0f / 40);
    EXPECT_FLOAT_EQ(v[4].x, 0.4f);
    EXPECT_FLOAT_EQ(v[5].x, 9.4f);
    EXPECT_FLOAT_EQ(v[8].x, 9.4f);
    EXPECT_FLOAT_EQ(v[8].u, 34.0f / 40);
    EXPECT_FLOAT_EQ(v[9].x, 10.0f);

    // Narrower than its borders: both ends shrink in proportion, the middle vanishes.
    r.SetSize({0.5f, 2});
    ASSERT_EQ(Build(), 2);
    EXPECT_FLOAT_EQ(v[1].x, 0.2f);
    EXPECT_FLOAT_EQ(v[5].x, 0.5f);
}

TEST_F(MeshFixture, TiledRepeatsFromTheCornerAndCropsTheLastTile) {
    r.SetSprite(HalfSprite({0.5f, 0.5f}));
    r.Mode = DrawMode::Tiled;
    r.SetSize({5, 2}); // two and a half tiles across, one row
    ASSERT_EQ(Build(), 3);
    EXPECT_FLOAT_EQ(v[0].x, -2.5f);
    EXPECT_FLOAT_EQ(v[4].x, -0.5f);
    EXPECT_FLOAT_EQ(v[8].x, 1.5f);
    EXPECT_FLOAT_EQ(v[9].x, 2.5f);
    EXPECT_FLOAT_EQ(v[9].u, 0.75f); // half of the 0.5..1 range
    EXPECT_FLOAT_EQ(v[10].v, 1.0f);

    r.SetSize({1e6f, 1e6f}); // far too many tiles: nothing rather than a stall
    EXPECT_EQ(Build(), 0);
}

TEST(DrawList, SortsByOrderThenCreationAndSkipsHiddenObjects) {
    Scene scene;
    auto sprite = HalfSprite({0.5f, 0.5f});
    auto add = [&](const char* name, int order, SceneObject* parent = nullptr) -> SpriteRenderer& {
        auto& r = scene.Create(name, parent).AddSpriteRenderer();
        r.SetSprite(sprite);
        r.SortingOrder = order;
        return r;
    };
    auto& a = add("a", 5);
    auto& b = add("b", -3);
    auto& c = add("c", 5);
    auto& d = add("d", 0, &a.Object());
    add("disabled", 1).Enabled = false;
    auto& under = add("under-inactive", 1, &scene.Create("off"));
    under.Object().Parent()->SetActive(false);
    auto& gone = add("gone", 2);
    gone.Object().Destroy();
    scene.Create("no-sprite").AddSpriteRenderer();

    EXPECT_EQ(a.GetMaterial(), Material::Default());
    a.SetMaterial(nullptr);
    EXPECT_EQ(a.GetMaterial(), Material::Default());

    DrawList list;
    list.Collect(scene);
    std::vector<const SpriteRenderer*> got;
    for (const auto& item : list.Items()) got.push_back(item.renderer);
    EXPECT_EQ(got, (std::vector<const SpriteRenderer*>{&b, &d, &a, &c}));
}

} // namespace
} // namespace Quildor::Engine
