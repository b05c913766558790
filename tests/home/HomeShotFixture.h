#pragma once
// The home screens drawn offscreen at the shot tool's moments, read back at sample pixels: the
// fixture of the home shots' pixel tests.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "tests/support/MissingDevice.h"
#include "tools/homeshot/HomeStage.h"

namespace Quildor::Tools {

using Rgb = std::array<int, 3>;
using Access = Testing::HomeTestAccess;

struct HomeShot : ::testing::Test {
    static inline std::unique_ptr<Engine::GlWindow> window;
    static inline std::unique_ptr<Engine::GlRenderer> renderer;
    static inline std::string why;

    static void SetUpTestSuite() {
        auto opened = Engine::GlWindow::Open(
            {.Title = "test", .Width = HomeStage::W, .Height = HomeStage::H, .Hidden = true});
        if (!opened) {
            why = opened.Error();
            return;
        }
        window = std::move(opened).Value();
        auto created = Engine::GlRenderer::Create();
        if (created)
            renderer = std::move(created).Value();
        else
            why = created.Error();
    }
    static void TearDownTestSuite() {
        renderer.reset();
        window.reset();
    }
    void SetUp() override {
        if (!renderer) QUILDOR_MISSING_DEVICE("no offscreen OpenGL ES 3.0 context on this machine: " + why);
    }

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
        const auto px = renderer->ReadPixels(static_cast<int>(p.x) - 4,
                                             HomeStage::H - 1 - static_cast<int>(p.y) - 4, 9, 9);
        Rgb out{};
        for (size_t c = 0; c < 3; ++c) {
            std::vector<int> v;
            for (size_t k = 0; k < 81; ++k) v.push_back(px[k * 4 + c]);
            std::nth_element(v.begin(), v.begin() + 40, v.end());
            out[c] = v[40];
        }
        return out;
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
