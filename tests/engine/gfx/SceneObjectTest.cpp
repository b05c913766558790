/*
 * Checks how objects in a scene tree are placed, moved between parents, destroyed and switched
 * off. Values are set on one object and read through another, so a wrong order of scale, turn and
 * move shows in the numbers. Handles are taken before a destroy and asked afterwards, since they
 * must notice the death by themselves.
 */
#include <numbers>

#include <gtest/gtest.h>

#include "engine/gfx/Scene.h"
#include "engine/gfx/SpriteRenderer.h"

namespace Quildor::Engine {
namespace {

constexpr float HalfTurn = std::numbers::pi_v<float>;

// A quarter turn in floats is not exact, so positions are compared within 1e-5.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(SceneObject, ComposesParentTransforms) {
    Scene scene;
    auto& root = scene.Create("root");
    root.SetLocalPosition({10, 0, -1});
    root.SetLocalRotation(HalfTurn / 2); // a quarter turn
    root.SetLocalScale({2, 2, 1});
    auto& child = root.CreateChild("child");
    child.SetLocalPosition({1, 0, 0});
    // (1, 0) scaled by 2 is (2, 0), turned a quarter is (0, 2), then moved by (10, 0).
    ExpectNear(child.WorldPosition(), {10, 2, -1});
    EXPECT_NEAR(child.WorldRotation(), HalfTurn / 2, 1e-6f);

    // The setter has to undo the parent: (12, 0) less (10, 0) is (2, 0), turned back is (0, -2),
    // halved is (0, -1); the local z becomes 1 to cancel the root's -1.
    child.SetWorldPosition({12, 0, 0});
    ExpectNear(child.WorldPosition(), {12, 0, 0});
    child.SetWorldRotation(0);
    EXPECT_NEAR(child.LocalRotation(), -HalfTurn / 2, 1e-6f);
}

TEST(SceneObject, ReparentKeepsLocalOrWorldPlacement) {
    Scene scene;
    auto& a = scene.Create("a");
    auto& b = scene.Create("b");
    b.SetLocalPosition({5, 5, 0});
    auto& c = a.CreateChild("c");
    c.SetLocalPosition({1, 1, 0});

    ASSERT_TRUE(c.SetParent(&b));
    EXPECT_EQ(c.Parent(), &b);
    EXPECT_EQ(a.ChildCount(), 0u);
    ExpectNear(c.WorldPosition(), {6, 6, 0});

    // With true the world place is kept and the local one worked out anew; a sits at the origin,
    // so both read (6, 6, 0).
    ASSERT_TRUE(c.SetParent(&a, true));
    ExpectNear(c.WorldPosition(), {6, 6, 0});
    ExpectNear(c.LocalPosition(), {6, 6, 0});

    // No cycles: an object cannot go under itself or its own descendant.
    EXPECT_FALSE(a.SetParent(&c));
    EXPECT_FALSE(a.SetParent(&a));
    EXPECT_EQ(c.Parent(), &a);
    ASSERT_TRUE(c.SetParent(nullptr));
    EXPECT_EQ(scene.RootCount(), 3u);
}

TEST(SceneObject, DestroyExpiresHandlesOfTheWholeSubtree) {
    Scene scene;
    auto& root = scene.Create("root");
    auto& mid = root.CreateChild("mid");
    auto& leaf = mid.CreateChild("leaf");
    leaf.AddSpriteRenderer();
    ObjectHandle hMid = mid.Handle(), hLeaf = leaf.Handle(), hRoot = root.Handle();
    ASSERT_TRUE(hLeaf.Renderer());

    mid.Destroy();
    EXPECT_FALSE(hMid);
    EXPECT_FALSE(hLeaf);
    EXPECT_EQ(hLeaf.Renderer(), nullptr);
    EXPECT_TRUE(hRoot);
    EXPECT_EQ(root.ChildCount(), 0u);
    // Still readable until the scene collects it; destroying twice is harmless.
    EXPECT_TRUE(leaf.Destroyed());
    mid.Destroy();
    // The subtree of mid and leaf counts as one entry, and the second Destroy adds none.
    EXPECT_EQ(scene.PendingDestroyed(), 1u);
    scene.Collect();
    EXPECT_EQ(scene.PendingDestroyed(), 0u);
    EXPECT_FALSE(ObjectHandle().Alive());
}

TEST(SceneObject, ActiveInTreeNeedsEveryAncestor) {
    Scene scene;
    auto& root = scene.Create("root");
    auto& child = root.CreateChild("child");
    EXPECT_TRUE(child.ActiveInTree());
    root.SetActive(false);
    // The root's switch leaves the child's own flag alone; only the answer for the whole tree
    // changes.
    EXPECT_TRUE(child.Active());
    EXPECT_FALSE(child.ActiveInTree());
    root.SetActive(true);
    child.SetActive(false);
    EXPECT_FALSE(child.ActiveInTree());
    EXPECT_TRUE(root.ActiveInTree());
}

} // namespace
} // namespace Quildor::Engine
