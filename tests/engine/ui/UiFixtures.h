/*
 * Gives panel tests a ready page, a quick way to place boxes on it, and rectangle comparison with
 * readable failures. Boxes only join the tree when made; a test calls Frame to update the panel
 * before it reads their layout.
 */
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Panel.h"
#include "engine/ui/TextMeasurer.h"
#include "tests/support/FixedAdvanceMeasurer.h"

namespace Quildor::Engine::Ui::Testing {

using FixedAdvanceMeasurer = Quildor::Testing::FixedAdvanceMeasurer;

// A panel whose page is 1080 by 1920 units, measuring text with fixed advances.
struct PanelTest : ::testing::Test {
    Panel panel{Panel::Options{std::make_shared<FixedAdvanceMeasurer>(), nullptr}};
    PanelTest() { panel.SetScreen(1080, 1920); }

    // A child of the root, absolutely placed at (x, y) with the given size.
    template <typename T = Element>
    T& Box(Element& parent, std::string name, float x, float y, float w, float h) {
        // Attached to whichever parent is passed, the root or a deeper element.
        auto e = Make<T>();
        e->Name = std::move(name);
        Style& s = e->Style();
        s.Position = Position::Absolute;
        s.Left = x;
        s.Top = y;
        s.Width = w;
        s.Height = h;
        return parent.Add(e);
    }
    void Frame(float dt = 1.0f / 60) { panel.Update(dt); }
};

inline std::string Str(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + ")";
}

inline void ExpectNear(const Rect& got, const Rect& want, const std::string& what) {
    // The bound is strict and applies to each of the four values; a NaN fails it too, since
    // comparing with NaN is false.
    constexpr float eps = 0.01f;
    EXPECT_TRUE(std::abs(got.x - want.x) < eps && std::abs(got.y - want.y) < eps &&
                std::abs(got.w - want.w) < eps && std::abs(got.h - want.h) < eps)
        << what << ": got " << Str(got) << ", want " << Str(want);
}

} // namespace Quildor::Engine::Ui::Testing
