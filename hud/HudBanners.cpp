// The banners: the count-down stamp that falls from far in front, hits with a shake, a ring and
// sparks and lifts away, and the cloth banner that drops in, swings on its top edge and leaves.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {
namespace {

// Plays the two kinds of announcement over the HUD. Banner sends the battle shout and single
// digits to the stamp and other text to the cloth. Each kind is built once into a hidden layer;
// showing one sets its clock to 0 and unhides the layer, and its tick then poses it from the
// elapsed time until it hides the layer and sets the clock back to -1, which means idle. The
// clocks are separate, so a stamp and a cloth can run together, while a new one of the same kind
// restarts the running one. The build methods must run first, since showing writes straight to
// their elements.
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The stamp's measures for the battle shout and for a digit.
struct StampKind {
    // The tilts are in degrees. startTilt plus tiltChange must equal restTilt, or the stamp jumps
    // as it lands: -14 + 10 = -4 for the shout, -7 + 7 = 0 for a digit.
    float fall, startScale, startTilt, tiltChange, restTilt;
    const char* cue;
    int sparks;
    Color sparkTint;
    // exitScale is added to the scale on leaving: 0.3 makes the shout grow to 1.3 times its size,
    // -0.3 makes a digit shrink to 0.7.
    float sparkSpeed, shake, ringGrowth, ringOpacity, exit, exitScale, glowScale, glowOpacity, fontSize;
};
constexpr StampKind Shout{0.16f, 3.1f,  -14,  10,   -4,    "slam", 16, {1, 0.75f, 0.35f, 1}, 1500, 16,
                          1.8f,  0.95f, 0.3f, 0.3f, 1.15f, 1,      170};
constexpr StampKind Digit{0.12f, 2.6f, -7,   7,     0,     "drum", 9,  {1, 0.88f, 0.6f, 1}, 1100, 10,
                          1.3f,  0.7f, 0.2f, -0.3f, 0.85f, 0.75f,  300};

bool OneDigit(std::string_view t) {
    return t.size() == 1 && t[0] >= '0' && t[0] <= '9';
}

// Trims the ends as well as lowering the case, so that Cloth can test how a text begins; blank
// text gives an empty string. The unsigned char cast is needed because tolower is undefined for
// negative values.
std::string Lower(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    std::string out = a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Color Toward(Color from, Color to, float k) {
    return {from.r + k * (to.r - from.r), from.g + k * (to.g - from.g), from.b + k * (to.b - from.b),
            from.a + k * (to.a - from.a)};
}

} // namespace

void Hud::BuildStamp(ArtKit& kit) {
    banners.stampLayer = Layer();
    Ui::Element& layer = *banners.stampLayer;
    layer.Name = "stampLayer";
    {
        Ui::Style& s = layer.Style();
        s.AlignItems = Ui::Align::Center;
        s.JustifyContent = Ui::Justify::Center;
        // The stamp stands a little above the middle of the screen.
        s.Padding.Bottom = 260;
        layer.SetHidden(true);
    }
    banners.stampBox = Ui::Make();
    Ui::Element& box = *banners.stampBox;
    box.SetPicking(false);
    box.Style().Width = 1000;
    box.Style().Height = 600;
    box.Style().AlignItems = Ui::Align::Center;
    box.Style().JustifyContent = Ui::Justify::Center;
    layer.Add(banners.stampBox);

    banners.stampGlow = Picture(900, 900, nullptr, kit.Soft);
    // Centres the glow in the 1000 by 600 box: (1000 - 900) / 2 = 50 and (600 - 900) / 2 = -150.
    // The ring's 180 and -20 come about the same way, so resizing either one means working out its
    // offsets again.
    banners.stampGlow->Style().Left = 50;
    banners.stampGlow->Style().Top = -150;
    banners.stampGlow->Style().ImageTint = {1, 0.6f, 0.26f, 0.85f};
    banners.stampGlow->Style().Opacity = 0;
    box.Add(banners.stampGlow);
    banners.stampRing = Picture(640, 640, nullptr, kit.RingShape);
    banners.stampRing->Style().Left = 180;
    banners.stampRing->Style().Top = -20;
    banners.stampRing->Style().ImageTint = {1, 0.84f, 0.55f, 0.9f};
    banners.stampRing->Style().Opacity = 0;
    box.Add(banners.stampRing);

    banners.stampPic = Ui::Make();
    Ui::Element& pic = *banners.stampPic;
    pic.Name = "stampPic";
    pic.SetPicking(false);
    pic.Style().BackgroundScale = Ui::ImageScale::Contain;
    pic.Style().AlignItems = Ui::Align::Center;
    pic.Style().JustifyContent = Ui::Justify::Center;
    banners.stampText = Text("", 300, Cream);
    banners.stampText->Name = "stampText";
    banners.stampText->Style().OutlineWidth = 3;
    // The label is a child of the picture element, so text shown in place of a sprite takes the
    // same scale, tilt and shake.
    pic.Add(banners.stampText);
    box.Add(banners.stampPic);
    frame.root->Add(banners.stampLayer);
}

void Hud::BuildCloth(ArtKit& kit) {
    banners.clothLayer = Ui::Make();
    Ui::Element& layer = *banners.clothLayer;
    layer.Name = "clothLayer";
    layer.SetPicking(false);
    {
        Ui::Style& s = layer.Style();
        s.Position = Ui::Position::Absolute;
        s.Left = 0;
        s.Right = 0;
        s.Top = Ui::Pct(27);
        s.AlignItems = Ui::Align::Center;
        layer.SetHidden(true);
    }
    banners.clothBox = Ui::Make();
    Ui::Element& box = *banners.clothBox;
    box.Name = "clothBox";
    box.SetPicking(false);
    box.Style().Width = ClothW;
    box.Style().Height = 316.48f;
    layer.Add(banners.clothBox);

    // The shadow's numbers follow from ClothW = 920: 828 is 90% of it, 46 centres that width, and
    // 92 is a tenth. They are written out, so a change of ClothW does not carry over to them.
    banners.clothShadow = Picture(828, 331.2f, nullptr, kit.Soft);
    banners.clothShadow->Name = "clothShadow";
    banners.clothShadow->Style().Left = 46;
    banners.clothShadow->Style().Top = 92;
    banners.clothShadow->Style().ImageTint = {0.05f, 0.02f, 0.04f, 0.6f};
    banners.clothShadow->Style().BackgroundScale = Ui::ImageScale::Cover;
    banners.clothShadow->Style().Opacity = 0;
    box.Add(banners.clothShadow);
    banners.clothArt = MakeCloth(banners.clothText, banners.clothIcon, 84);
    banners.clothArt->Name = "clothArt";
    box.Add(banners.clothArt);
    frame.root->Add(banners.clothLayer);
}

// Hands the new label and icon back through the two references and returns the cloth without a
// parent; the caller adds it and keeps the references to fill in later.
Ui::ElementPtr Hud::MakeCloth(std::shared_ptr<Ui::Label>& text, Ui::ElementPtr& icon, float fontSize) {
    auto cloth = Ui::Make();
    cloth->SetPicking(false);
    Fill(*cloth);
    cloth->Style().BackgroundScale = Ui::ImageScale::Contain;
    // It swings from its top edge.
    cloth->Style().SetOrigin(Ui::Pct(50), 0);
    auto row = Ui::Make();
    row->SetPicking(false);
    {
        Ui::Style& s = row->Style();
        s.Position = Ui::Position::Absolute;
        s.Left = 0;
        s.Right = 0;
        s.Top = Ui::Pct(14);
        s.Bottom = Ui::Pct(18);
        s.Direction = Ui::FlexDirection::Row;
        s.AlignItems = Ui::Align::Center;
        s.JustifyContent = Ui::Justify::Center;
    }
    icon = Ui::Make();
    icon->Name = "icon";
    icon->SetPicking(false);
    {
        Ui::Style& s = icon->Style();
        // The icon is sized from the font: at 84 it is 79.8 by 109.2.
        s.Width = 0.95f * fontSize;
        s.Height = 1.3f * fontSize;
        s.Margin.Right = 18;
        s.BackgroundScale = Ui::ImageScale::Contain;
        icon->SetHidden(true);
    }
    row->Add(icon);
    text = Text("", fontSize, Cream);
    text->Name = "text";
    row->Add(text);
    cloth->Add(row);
    return cloth;
}

// The same cloth is restyled for each banner, so both branches set the image, background colour
// and corners; otherwise traces of the previous look would remain. The red flag matters only when
// there is no picture.
void Hud::SetClothPicture(Ui::Element& cloth, SpritePtr pic, bool red) {
    Ui::Style& s = cloth.Style();
    if (pic) {
        s.BackgroundImage = Ui::Image::Of(std::move(pic));
        s.BackgroundColor = Color::Clear();
        Round(cloth, 0);
    } else {
        s.BackgroundImage = {};
        s.BackgroundColor = red ? Color{0.72f, 0.18f, 0.1f, 0.95f} : Color{0.13f, 0.16f, 0.36f, 0.95f};
        Round(cloth, 18);
    }
}

// A pure function of time, so a pose does not depend on the frame rate or on earlier calls.
Hud::ClothPose Hud::ClothMotion(float t, float dur, float drop) {
    ClothPose p;
    if (t < ClothFall) {
        const float c = t / ClothFall;
        // Accelerates like a fall. With a drop of 560, halfway in time (c = 0.5) the cloth is
        // still 420 above its place, and it arrives at 0. Opacity is already full a quarter of the
        // way through.
        p.y = -drop * (1 - c * c);
        p.sx = 1;
        p.sy = 1 + 0.05f * c;
        p.rot = 0;
        p.op = Clamp01(4 * c);
    } else {
        // A damped settle on the top edge.
        const float u = t - ClothFall;
        // The sines are 0 at u = 0, so offset and rotation carry on from the end of the fall
        // without a jump.
        p.y = -22 * std::exp(-7 * u) * std::sin(13 * u);
        p.sy = 1 + 0.09f * std::exp(-8 * u) * std::cos(15 * u);
        p.sx = 1 - 0.03f * std::exp(-8 * u) * std::cos(15 * u);
        p.rot = 2.4f * std::exp(-3 * u) * std::sin(7.5f * u);
        p.op = 1;
    }
    // The exit is laid over the settling pose rather than replacing it. For dur = 2 it starts at
    // 1.65 s; at 1.825 s, k is 0.5, which lifts the cloth 37.5 and halves its opacity.
    if (dur > 0 && t > dur - ClothExit) {
        const float k = Clamp01((t - (dur - ClothExit)) / ClothExit);
        p.y += -150 * k * k;
        p.op *= 1 - k;
    }
    return p;
}

bool Hud::IsCount(std::string_view t) {
    return t == "Quildor!" || OneDigit(t);
}

void Hud::Banner(std::string_view text, Color color, float seconds) {
    if (text.empty()) return;
    if (IsCount(text))
        Stamp(text, color, seconds);
    else
        Cloth(text, color, seconds);
}

void Hud::Stamp(std::string_view text, Color color, float seconds) {
    // Anything but a digit counts as the shout here, which holds because Banner lets only texts
    // that pass IsCount through.
    banners.stampBig = !OneDigit(text);
    const StampKind& k = banners.stampBig ? Shout : Digit;
    SpritePtr pic = art->Ui(banners.stampBig ? std::string("hud-quildor") : "hud-count-" + std::string(text));
    Ui::Style& s = banners.stampPic->Style();
    if (pic) {
        const Rect r = pic->TexelRect();
        const float aspect = r.w / std::max(r.h, 1.0f);
        s.BackgroundImage = Ui::Image::Of(pic);
        banners.stampText->SetText("");
        // The shout has a fixed width and a digit a fixed height, the other side following the
        // sprite's aspect: a 300 by 400 digit is drawn 345 by 460. The given colour is used only
        // for the text shown when the sprite is missing.
        s.Width = banners.stampBig ? 940 : 460 * aspect;
        s.Height = banners.stampBig ? 940 / aspect : 460;
    } else {
        s.BackgroundImage = {};
        banners.stampText->SetText(std::string(text));
        banners.stampText->Style().FontSize = k.fontSize;
        banners.stampText->Style().TextColor = color;
        s.Width = banners.stampBig ? 940.0f : 460.0f;
        s.Height = banners.stampBig ? 400.0f : 460.0f;
    }
    banners.stampT = 0;
    banners.stampHit = false;
    // The floor of 0.6 s leaves room for the fall and the exit, 0.16 + 0.3 s for the shout, so the
    // stamp never starts to leave before it has landed.
    banners.stampDur = std::max(seconds, 0.6f);
    s.Opacity = 0;
    // TickStamp does not touch the ring during the fall, so a ring left over from an interrupted
    // stamp would stay visible without this.
    banners.stampRing->Style().Opacity = 0;
    banners.stampLayer->SetHidden(false);
}

void Hud::TickStamp(float dt) {
    if (banners.stampT < 0) return;
    banners.stampT += dt;
    const StampKind& k = banners.stampBig ? Shout : Digit;
    // b is the time since landing, negative during the fall.
    const float t = banners.stampT, b = t - k.fall;
    float o, s, r, x = 0, y = 0;
    if (t < k.fall) {
        const float f = t / k.fall, l = std::min(f * f, 1.0f);
        o = Clamp01(2.5f * f);
        s = k.startScale + (0.88f - k.startScale) * l;
        r = k.startTilt + k.tiltChange * l;
    } else {
        // Runs once per stamp, on the first tick at or past the landing, so a long frame cannot
        // skip the cue. The sparks need the picture's place on the panel and are left out until
        // there is a layout; the cue sounds either way.
        if (!banners.stampHit) {
            banners.stampHit = true;
            Raise(k.cue);
            if (LaidOut() && banners.stampPic->HasLayout()) {
                const Rect box = banners.stampPic->PanelBox();
                Burst({box.x + box.w / 2, box.y + box.h / 2}, k.sparks, k.sparkTint, k.sparkSpeed);
            }
        }
        // Starts at 0.88, the scale the fall ends on, then rings out towards 1. The shout also
        // breathes by 2.5%, eased in over a third of a second.
        s = 1 - 0.12f * std::exp(-9 * b) * std::cos(18 * b);
        if (banners.stampBig) s *= 1 + 0.025f * std::sin(6 * b) * Clamp01(3 * b);
        // q runs from 1 to 0 in 0.45 s. The ring grows fast and then slows while it fades: for the
        // shout from 0.3 to 2.1 in scale.
        const float q = 1 - std::min(b / 0.45f, 1.0f);
        banners.stampRing->Style().SetScale(Clamp01(1 - q * q) * k.ringGrowth + 0.3f);
        banners.stampRing->Style().Opacity = q * k.ringOpacity;
        const float m = std::exp(-14 * b) * k.shake;
        // Different frequencies on the two axes keep the shake from running along a single line.
        x = m * std::sin(90 * b);
        y = m * std::cos(77 * b);
        r = k.restTilt + 2 * std::exp(-8 * b) * std::sin(30 * b);
        o = 1;
    }
    const float left = banners.stampDur - t;
    if (left < k.exit) {
        // A frame that overshoots the end makes left negative; p is then held at 1, which leaves
        // the stamp fully transparent just before it is hidden.
        const float p = left < 0 ? 1 : 1 - std::min(left / k.exit, 1.0f);
        o *= 1 - p * p;
        s *= 1 + k.exitScale * p;
        y += -50 * p;
    }
    Ui::Style& ps = banners.stampPic->Style();
    ps.SetScale(s);
    ps.Rotate = r;
    ps.SetTranslate(x, y);
    ps.Opacity = o;
    Ui::Style& gs = banners.stampGlow->Style();
    // The glow is faint during the fall, flares on landing and sinks to 45% within 0.3 s.
    // Multiplying by o makes it fade out with the stamp.
    gs.Opacity = (t < k.fall ? 0.3f * o : (1 - 0.55f * Clamp01(b / 0.3f)) * o) * k.glowOpacity;
    gs.SetScale(k.glowScale);
    if (banners.stampT >= banners.stampDur) {
        banners.stampT = -1;
        banners.stampLayer->SetHidden(true);
    }
}

void Hud::Cloth(std::string_view text, Color color, float seconds) {
    const std::string low = Lower(text);
    // "lost" anywhere in the text selects the indigo cloth, whatever the letter case.
    const bool lost = low.find("lost") != std::string::npos;
    SetClothPicture(*banners.clothArt, art->Ui(lost ? "hud-banner-indigo" : "hud-banner-red"), !lost);
    SpritePtr icon;
    // Matches only at the start of the text, and is tested before the other icons: a text that
    // begins this way and also contains "lost" gets the lit lantern on the indigo cloth.
    if (low.rfind("lantern lit", 0) == 0)
        icon = frame.ownLit;
    else if (lost)
        icon = frame.ownUnlit;
    else if (low.find("energy") != std::string::npos)
        icon = art->Ui("energy");
    banners.clothIcon->Style().BackgroundImage = Ui::Image::Of(icon);
    banners.clothIcon->SetHidden(!icon);
    banners.clothText->SetText(std::string(text));
    // Only a fifth of the way to the given colour, so the text stays close to cream: for a colour
    // without blue, the blue channel goes from 0.84 to 0.672.
    banners.clothText->Style().TextColor = Toward(Cream, color, 0.2f);
    banners.clothT = 0;
    banners.clothHit = false;
    // With at least 1 s, the exit starts at 0.65 s or later, well after the 0.28 s fall.
    banners.clothDur = std::max(seconds, 1.0f);
    banners.clothLayer->SetHidden(false);
    // Keeps the cloth unseen until the first tick has posed it; otherwise it could appear where
    // the last banner left it.
    banners.clothBox->Style().Opacity = 0;
}

void Hud::TickCloth(float dt) {
    if (banners.clothT < 0) return;
    banners.clothT += dt;
    const float t = banners.clothT;
    const ClothPose p = ClothMotion(t, banners.clothDur, 560);
    if (!banners.clothHit && t >= ClothFall) {
        banners.clothHit = true;
        Raise("drum");
    }
    // The offset and opacity go on the box, which holds the shadow too, while the stretch and
    // swing go on the cloth alone, so the shadow does not turn with it.
    banners.clothBox->Style().SetTranslate(0, p.y);
    banners.clothBox->Style().Opacity = p.op;
    banners.clothArt->Style().Scale = {p.sx, p.sy};
    banners.clothArt->Style().Rotate = p.rot;
    // The shadow appears only after the landing, reaching full opacity in a sixth of a second.
    banners.clothShadow->Style().Opacity = t < ClothFall ? 0 : Clamp01((t - ClothFall) * 6);
    if (t >= banners.clothDur) {
        banners.clothT = -1;
        banners.clothLayer->SetHidden(true);
    }
}

} // namespace Quildor::Arena
