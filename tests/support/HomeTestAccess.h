#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "home/Home.h"

namespace Quildor::Testing {

// The home screens' inner parts, for tests.
struct HomeTestAccess {
    using Wobble = Arena::Home::Wobble;
    using WobblePose = Arena::Home::WobblePose;
    using Mote = Arena::Home::Mote;

    static float EaseOutCubic(float k) { return Arena::Home::EaseOutCubic(k); }
    static float EaseOutBack(float k) { return Arena::Home::EaseOutBack(k); }
    static std::string Clock(int64_t s) { return Arena::Home::Clock(s); }
    static WobblePose Pose(const Wobble& w, float t) { return Arena::Home::Pose(w, t); }
    static std::optional<float> AdvanceMote(Mote& m, float dt) { return Arena::Home::AdvanceMote(m, dt); }
    static std::string ChestName(std::string_view kind) { return Arena::Home::ChestName(kind); }
    static std::string ShortChest(std::string_view kind) { return Arena::Home::ShortChest(kind); }
    static Arena::Color ChestColor(std::string_view kind) { return Arena::Home::ChestColor(kind); }
    static std::string CaptainName(std::string_view id) { return Arena::Home::CaptainName(id); }
};

} // namespace Quildor::Testing
