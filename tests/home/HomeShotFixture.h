#pragma once
// The home screens drawn offscreen at the shot tool's moments, read back at sample pixels: the
// fixture of the home shots' pixel tests.
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/FramebufferProbe.h"
#include "tests/support/OffscreenGl.h"
#include "tools/homeshot/HomeStage.h"

namespace Quildor::Tools {

using Rgb = std::array<int, 3>;
using Access = Testing::HomeTestAccess;

struct HomeShot : Testing::OffscreenGl<HomeStage::W, HomeStage::H> {
    static std::unique_ptr<HomeStage> Drawn(const std::string& name) {
        for (const auto& shot : HomeStage::Shots()) {
            if (shot.Name != name) continue;
            auto stage = std::make_unique<HomeStage>(shot);
            stage->Draw(*renderer);
            return stage;
        }
        ADD_FAILURE() << "no shot " << name;
        return nullptr;
    }
    // The median colour of a 9 by 9 block around a panel point, so that a firefly or an ember
    // passing over it does not decide what it shows.
    static Rgb At(Engine::Vec2 p) {
        const int row = HomeStage::H - 1 - static_cast<int>(p.y);
        return Testing::MedianColour(*renderer, {p.x, static_cast<float>(row)}, 9);
    }
    // A colour drawn at `alpha` over another, as bytes.
    static Rgb Over(Engine::Color top, float alpha, Rgb under) {
        const float t[3] = {top.r, top.g, top.b};
        Rgb out{};
        for (size_t c = 0; c < 3; ++c)
            out[c] = static_cast<int>(std::lround(255 * t[c] * alpha + under[c] * (1 - alpha)));
        return out;
    }
    static Rgb Bytes(Engine::Color c) { return Over(c, 1, {0, 0, 0}); }
    static void ExpectNear(Rgb got, Rgb want, const char* what) {
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 3)
                << what << ": channel " << c << " is " << got[c] << ", want " << want[c];
    }
};

} // namespace Quildor::Tools
