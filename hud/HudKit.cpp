// The UI kit's theme and shared helpers: boxes, texts, slices, fields, plates, rarity colours,
// short names, the HUD's layers and pictures, the pop easing.
#include <algorithm>
#include <cmath>
#include <utility>

#include "hud/Hud.h"

namespace Quildor::Arena {

// Absolute with zero insets, so the element covers its parent and takes no part in the flow of its
// siblings.
void Hud::Fill(Ui::Element& e) {
    Ui::Style& s = e.Style();
    s.Position = Ui::Position::Absolute;
    s.SetInsets(0);
}

void Hud::Round(Ui::Element& e, float r) {
    e.Style().SetRadius(r);
}

void Hud::SetBorder(Ui::Element& e, Color c) {
    e.Style().SetBorderColor(c);
}

std::shared_ptr<Ui::Label> Hud::Text(std::string s, float size, Color c) {
    auto label = Ui::Make<Ui::Label>(std::move(s));
    // The label ignores the pointer, so a press on the text reaches the element under it.
    label->SetPicking(false);
    Ui::Style& st = label->Style();
    st.FontSize = size;
    st.TextColor = c;
    st.FontStyle = Ui::FontStyle::Normal;
    st.TextAnchor = Ui::TextAnchor::MiddleCenter;
    // Outline and shadow grow with the text inside fixed limits: size 52 gives an outline of 1.56
    // and a shadow drop of 3.12, while size 20 would give 0.6 and is raised to 0.8.
    st.OutlineWidth = std::clamp(0.03f * size, 0.8f, 2.4f);
    st.OutlineColor = Color{0.16f, 0.07f, 0.14f, 0.85f};
    st.TextShadow = Ui::TextShadow{{0, std::clamp(0.06f * size, 1.5f, 6.0f)}, 0, {0, 0, 0, 0.55f}};
    st.SetMargin(0);
    st.SetPadding(0);
    return label;
}

void Hud::Slice(Ui::Element& e, const SpritePtr& pic) {
    // Without a picture the element keeps the slices it had.
    if (!pic) return;
    const Engine::Border& b = pic->Borders();
    Ui::Style& s = e.Style();
    // Whole texels: a fraction of a texel would blur the seam between the slices.
    s.SliceLeft = std::trunc(b.left);
    s.SliceBottom = std::trunc(b.bottom);
    s.SliceRight = std::trunc(b.right);
    s.SliceTop = std::trunc(b.top);
}

void Hud::StyleField(Ui::TextField& field) {
    Ui::Style& s = field.Input().Style();
    s.BackgroundColor = {0.05f, 0.03f, 0.05f, 0.75f};
    s.TextColor = Color::White();
    s.SetBorderWidth(2);
    s.SetBorderColor({1, 0.8f, 0.55f, 0.3f});
    s.SetRadius(16);
    s.Padding = {Ui::Length(16), Ui::Length(10), Ui::Length(16), Ui::Length(10)};
}

bool Hud::Plate(Ui::Element& e) {
    Ui::Style& s = e.Style();
    // The image is cleared so that only the flat colour and border show. The result is true in
    // every case.
    s.BackgroundImage = {};
    s.BackgroundColor = {0.06f, 0.03f, 0.05f, 0.78f};
    s.SetRadius(26);
    s.SetBorderWidth(2);
    s.SetBorderColor({1, 0.8f, 0.55f, 0.2f});
    return true;
}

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
    // Common ends here, and so does a value outside the enum, so the caller gets a usable colour
    // either way.
    return {0.55f, 0.65f, 0.78f, 1};
}

// Drops "-tower" wherever it occurs, not just at the end, then turns the other dashes into spaces
// and raises the first letter: "ice-bolt-tower" becomes "Ice bolt".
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

Ui::ElementPtr Hud::Layer() {
    auto e = Ui::Make();
    e->SetPicking(false);
    Fill(*e);
    return e;
}

// Either picture may be null. Contain keeps the proportions inside w by h; a caller that wants the
// box covered sets the scale afterwards, as BuildSparks does.
Ui::ElementPtr Hud::Picture(float w, float h, TexturePtr tex, SpritePtr pic) {
    auto e = Ui::Make();
    e->SetPicking(false);
    Ui::Style& s = e->Style();
    s.Position = Ui::Position::Absolute;
    s.Width = w;
    s.Height = h;
    // The toolkit's image shows its sprite when it has both.
    s.BackgroundImage = Ui::Image{std::move(pic), std::move(tex)};
    s.BackgroundScale = Ui::ImageScale::Contain;
    return e;
}

// Goes from 0 at k = 0 to 1 at k = 1, passing 1 on the way: k = 0.5 gives 1.0875 and the peak is
// about 1.1 near k = 0.58. Callers must clamp where a value above 1 would hurt, as SetSlot does
// for opacity.
float Hud::EaseOutBack(float k) {
    const float u = k - 1;
    return u * u * (2.7f * u + 1.7f) + 1;
}

} // namespace Quildor::Arena
