// The UI kit's theme and shared helpers: rarity colours, short names, the pop easing.
#include "hud/Hud.h"

namespace Quildor::Arena {

Color Hud::RarityColor(Sim::Rarity r) {
    switch (r) {
        case Sim::Rarity::Rare:
            return {1.0f, 0.58f, 0.20f, 1};
        case Sim::Rarity::Epic:
            return {0.72f, 0.38f, 0.98f, 1};
        case Sim::Rarity::Legendary:
            return {0.45f, 0.95f, 0.85f, 1};
        case Sim::Rarity::Common:
            break;
    }
    return {0.55f, 0.65f, 0.78f, 1};
}

std::string Hud::ShortName(std::string_view id) {
    constexpr std::string_view tower = "-tower";
    std::string name;
    name.reserve(id.size());
    for (size_t i = 0; i < id.size();) {
        if (id.substr(i, tower.size()) == tower) {
            i += tower.size();
            continue;
        }
        name.push_back(id[i] == '-' ? ' ' : id[i]);
        ++i;
    }
    // Ids are lower-case ASCII; only an ASCII letter changes, whatever the locale.
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

float Hud::EaseOutBack(float k) {
    const float u = k - 1;
    return u * u * (2.7f * u + 1.7f) + 1;
}

} // namespace Quildor::Arena
