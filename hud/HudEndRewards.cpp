// The end screen's rewards: the reward text read for its trophies and coins, and the reward row
// that pops up, counts up and drops the chest in.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <regex>
#include <string>

#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {
namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A whole number of 32 bits, sign allowed; nothing when it does not fit.
std::optional<std::int32_t> Whole(const std::string& digits) {
    std::int32_t v = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, v);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

void Replace(std::string& s, std::string_view what, std::string_view with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

// Halves to even, as a count-up lands on its printed steps. In double: a float holds whole numbers
// only up to 2^24, so a larger count would end beside its value (or past 32 bits at the top).
std::int32_t Step(float e, std::int32_t delta) {
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(e) * static_cast<double>(delta)));
}

} // namespace

void Hud::SetEndExtra(std::string text, std::string chestKind, int stamps, std::string stampNote) {
    End& e = endScreen;
    e.passDelta = std::max(stamps, 0);
    e.passGroup->SetHidden(stamps <= 0);
    e.passNote->SetText(stamps > 0 ? std::move(stampNote) : std::string());

    e.extraText = std::move(text);
    e.extraChest = chestKind.empty() ? nullptr : art->Ui("chest-" + chestKind);

    // The trophies go by the game's name for them, Vadeve, as the director words the reward, and
    // by their older names. The regular expressions read bytes, so the Unicode minus becomes a
    // hyphen before they look.
    static const std::regex trophies("([+-]?\\d+)\\s*(vadeve|trophies|trophy|daruma)", std::regex::icase);
    static const std::regex coins("\\+?(\\d+)\\s*coins?", std::regex::icase);
    std::string read = e.extraText;
    Replace(read, "\xE2\x88\x92", "-");
    e.darumaDelta = e.coinDelta = 0;
    bool trophiesRead = false, coinsRead = false;
    std::smatch m;
    if (std::regex_search(read, m, trophies)) {
        std::string digits = m[1].str();
        digits.erase(std::remove(digits.begin(), digits.end(), '+'), digits.end());
        if (auto v = Whole(digits)) {
            e.darumaDelta = *v;
            trophiesRead = true;
        }
    }
    if (std::regex_search(read, m, coins)) {
        if (auto v = Whole(m[1].str())) {
            e.coinDelta = *v;
            coinsRead = true;
        }
    }
    e.extraParsed = trophiesRead || coinsRead || stamps > 0;
    e.darumaGroup->SetHidden(!trophiesRead);
    e.coinGroup->SetHidden(!coinsRead);
    // A line without numbers, such as the daily cap's notice, is printed whole.
    e.endExtra->SetText(e.extraParsed ? std::string() : e.extraText);

    e.endChest->Style().BackgroundImage = Ui::Image::Of(e.extraChest);
    e.endChest->SetHidden(!e.extraChest);

    e.extraArrived = true;
    if (e.endShown) {
        e.extraAtT = e.endT;
        // Rewards already up come up anew with the new values.
        if (e.endRewardsShown) e.endRewardsShown = false;
    } else {
        e.extraAtT = 0;
    }
}

void Hud::ShowRewards(bool show) {
    End& e = endScreen;
    e.rewardsBox->SetHidden(!show);
    e.rewardsBox->Style().Opacity = show ? 1.0f : 0.0f;
    if (!show) e.endChest->Style().Opacity = 0;
}

void Hud::TickRewards(float dt) {
    End& e = endScreen;
    const float r = e.endT - e.endRewardsAt;
    e.rewardsRow->Style().SetScale(1 + 0.18f * std::exp(-8 * r) * std::cos(14 * r));
    e.rewardsBox->Style().Opacity = Clamp01(r / 0.2f);

    if (e.extraParsed) {
        const float k = 1 - Clamp01(r / 0.7f);
        const float ease = 1 - k * k * k;
        const bool first = r <= dt;
        const std::int32_t daruma = Step(ease, e.darumaDelta);
        if (first || daruma != e.shownDaruma) {
            e.shownDaruma = daruma;
            e.darumaText->SetText(e.darumaDelta >= 0 ? "+" + std::to_string(daruma) : std::to_string(daruma));
            e.darumaText->Style().TextColor = e.darumaDelta < 0 ? Color{0.75f, 0.82f, 1, 1} : Cream;
        }
        const std::int32_t coins = Step(ease, e.coinDelta);
        if (first || coins != e.shownCoins) {
            e.shownCoins = coins;
            e.coinText->SetText("+" + std::to_string(coins));
        }
        const std::int32_t pass = Step(ease, e.passDelta);
        if (first || pass != e.shownPass) {
            e.shownPass = pass;
            e.passText->SetText("+" + std::to_string(pass));
        }
    }

    if (!e.extraChest) return;
    if (!e.endChestShown && r >= 0.6f) {
        e.endChestShown = true;
        e.endChestAt = e.endT;
        Raise("drum");
    }
    Ui::Style& cs = e.endChest->Style();
    if (!e.endChestShown) {
        cs.Opacity = 0;
        return;
    }
    // A fall from 260 above, then two small bounces.
    const float a = e.endT - e.endChestAt;
    const float y = a < 0.22f ? -260 * (1 - (a / 0.22f) * (a / 0.22f))
                              : -26 * std::exp(-8 * (a - 0.22f)) * std::abs(std::sin(12 * (a - 0.22f)));
    cs.SetTranslate(0, y);
    cs.Opacity = Clamp01(6 * a);
}

} // namespace Quildor::Arena
