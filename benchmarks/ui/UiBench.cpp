// A battle HUD's worth of retained UI (about 250 elements: a top bar with lanterns and the clock,
// six animated card faces of 18 elements each with clips, rounded borders and sparkles, the
// energy bar, tower labels, a spark pool, banners and a hidden menu) driven the way a match
// drives it each frame: sparkles, shines and sparks move, the energy bar fills, the clock's text
// changes every second. Cases: the frame on the CPU alone (update, layout when due, and the
// quads), the same drawn through the renderer into a 1080 by 1920 offscreen surface, a frame that
// must lay out again, and the very first frame (glyphs rasterised, textures uploaded).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/ui/FreeTypeText.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "tests/support/OffscreenContext.h"

namespace {

using namespace Quildor::Engine;
using namespace Quildor::Engine::Ui;

// The offscreen surface, the panel and the renderer's frame take this size, while many positions
// below are plain numbers laid out for 1080 by 1920, so changing it here alone would leave them
// out of place.
constexpr int ScreenW = 1080, ScreenH = 1920;

// Makes a round spot whose alpha falls in a straight line from the centre to nothing at the edge,
// in one flat colour.
TexturePtr Disc(int size, Color c) {
    auto t = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half steps to the pixel's centre, which keeps the spot symmetrical: at size 64,
            // pixels 31 and 32 come out at -0.0156 and +0.0156.
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Towards the corners the distance passes 1 (about 1.39 at the corner pixel of size
            // 64), so the alpha is held at 0 there instead of going negative.
            t->SetPixel(x, y, {c.r, c.g, c.b, c.a * std::max(0.0f, 1 - d)});
        }
    return t;
}

// Adds an absolutely placed child that takes no picks, and returns it so that the caller can go on
// styling it. Callers that want a stretched box pass zeros and then replace the size with auto and
// insets.
Element& Abs(Element& parent, float x, float y, float w, float h) {
    auto& e = parent.Add(Make());
    Style& s = e.Style();
    s.Position = Position::Absolute;
    s.Left = x, s.Top = y, s.Width = w, s.Height = h;
    e.SetPicking(false);
    return e;
}

// Adds a centred label whose outline and shadow grow with the font size between limits. Size 26
// would give an outline of 0.78 and is raised to 0.8, size 72 gives 2.16, and size 300 is held at
// 2.4.
Label& Text(Element& parent, std::string s, float size, Color c) {
    auto& l = parent.Add(Make<Label>(std::move(s)));
    Style& st = l.Style();
    st.FontSize = size;
    st.TextColor = c;
    st.TextAnchor = TextAnchor::MiddleCenter;
    st.OutlineWidth = std::clamp(0.03f * size, 0.8f, 2.4f);
    st.OutlineColor = Color{0.16f, 0.07f, 0.14f, 0.85f};
    st.TextShadow = TextShadow{{0, std::clamp(0.06f * size, 1.5f, 6.0f)}, 0, {0, 0, 0, 0.55f}};
    l.SetPicking(false);
    return l;
}

// A card face: 18 elements, clipped to its rounded, bordered box.
struct Face {
    // These pointers do not own anything: the elements belong to the tree under the parent given
    // to the constructor, so a face may be animated only while that tree lives.
    Element* root = nullptr;
    Element* art = nullptr;
    Element* shine = nullptr;
    std::vector<Element*> sparks;
    float t = 0;

    // Builds the whole face under the parent and keeps pointers just to the parts that Animate
    // moves. The art parameter hides the member of the same name, hence this->art below.
    Face(Element& parent, float w, float h, const TexturePtr& art, const TexturePtr& soft) {
        auto& el = parent.Add(Make());
        root = &el;
        Style& s = el.Style();
        s.Width = w, s.Height = h;
        s.Overflow = Overflow::Hidden;
        s.SetRadius(0.09f * w);
        // Two hundredths of the width, but at least 3: a face 244 wide gets 4.88, the small one of
        // 100 gets 3 instead of 2.
        s.SetBorderWidth(std::max(0.02f * w, 3.0f));
        s.SetBorderColor({1, 0.58f, 0.2f, 1});
        s.BackgroundColor = {0.22f, 0.13f, 0.04f, 1};
        s.BackgroundImage = Image::Of(soft);
        s.BackgroundScale = ImageScale::Cover;
        Element& a = Abs(el, 0, 0, w, h);
        // The fixed size from Abs is cleared so that the zero insets decide the box.
        a.Style().Width = Length::Auto(), a.Style().Height = Length::Auto();
        a.Style().SetInsets(0);
        a.Style().BackgroundImage = Image::Of(art);
        a.Style().BackgroundScale = ImageScale::Cover;
        a.Style().BackgroundAlign = ImageAlign::Top;
        this->art = &a;
        // The hidden children are part of the load: they stay in the tree for the panel to deal
        // with, and Count includes them.
        Abs(el, 0, 0, w, h).SetHidden(true);                       // blend
        Abs(el, 0.25f * w, 0, 0.5f * w, 0.5f * w).SetHidden(true); // overlay
        for (int i = 0; i < 7; ++i) {
            // Sizes repeat in threes, at 7, 12 and 17 hundredths of the width. The sparkles start
            // in the corner and get their places from Animate.
            float side = (0.07f + 0.05f * static_cast<float>(i % 3)) * w;
            Element& p = Abs(el, 0, 0, side, side);
            p.Style().BackgroundImage = Image::Of(soft);
            sparks.push_back(&p);
        }
        Element& shade = Abs(el, 0, 0.6f * h, w, 0.4f * h);
        shade.Style().BackgroundColor = {0.03f, 0.02f, 0.04f, 0.8f};
        // Reaches from 0.3 of the height above the face to 0.3 below it, so that the strip, once
        // turned, still spans the face; the root's hidden overflow cuts off the rest.
        Element& sh = Abs(el, 0, -0.3f * h, 0.45f * w, 1.6f * h);
        sh.Style().BackgroundImage = Image::Of(soft);
        sh.Style().Rotate = 22;
        shine = &sh;
        Abs(el, 0, 0, w, h).SetHidden(true); // dim
        // A radius of half the side makes it a circle. Its lower edge lies 0.05 of the width above
        // the face's bottom: 12.2 for a width of 244.
        Element& token = Abs(el, 0.05f * w, h - 0.35f * w, 0.3f * w, 0.3f * w);
        token.Style().SetRadius(0.15f * w);
        token.Style().BackgroundColor = {0.62f, 0.09f, 0.07f, 1};
        token.Style().SetBorderWidth(std::max(0.014f * w, 2.0f));
        token.Style().SetBorderColor({1, 0.9f, 0.75f, 0.95f});
        token.Style().JustifyContent = Justify::Center;
        Text(token, "4", 0.19f * w, {1, 0.96f, 0.88f, 1});
        Element& air = Abs(el, w - 0.28f * w, 0.06f * w, 0.22f * w, 0.22f * w);
        air.Style().SetRadius(0.11f * w);
        air.Style().BackgroundColor = {0.17f, 0.16f, 0.38f, 1};
        // 0.03 + 0.16 + 0.03 makes up the 0.22 of the disc around it, so the picture sits in its
        // middle.
        Abs(air, 0.03f * w, 0.03f * w, 0.16f * w, 0.16f * w).Style().BackgroundImage = Image::Of(soft);
    }

    // Moves the face on by dt, writing only scale, translation and opacity; sizes and offsets stay
    // as built. The caller passes the face's size, since the distances are shares of it.
    void Animate(float dt, float w, float h) {
        t += dt;
        art->Style().SetScale(1.06f + 0.05f * std::sin(0.7f * t));
        art->Style().TranslateX = 0.03f * w * std::sin(0.45f * t);
        for (size_t i = 0; i < sparks.size(); ++i) {
            // Each sparkle's place in its climb, from 0 to 1 in about 8.3 seconds, set 0.3 apart
            // by index: at t = 0 sparkle 4 starts at 0.2, the remainder of 1.2.
            float r = std::fmod(0.3f * static_cast<float>(i) + t * 0.12f, 1.0f);
            Style& s = sparks[i]->Style();
            s.TranslateX = w * (0.12f + 0.1f * static_cast<float>(i)) + 5 * std::sin(t * 1.3f);
            // Climbs from 0.78 of the height to 0.08 as r grows. The opacity below fades over the
            // last quarter of the climb (a factor of 0.4 at r = 0.9), so the jump back to the
            // bottom is not seen.
            s.TranslateY = (0.7f * (1 - r) + 0.08f) * h;
            s.Opacity =
                std::min(1.0f, 4 * (1 - r)) * 0.9f * std::abs(std::sin(static_cast<float>(i) + t * 2.2f));
        }
        // One sweep takes four seconds, from -0.7 to 1.2 widths. The half sine wave brings the
        // opacity to about zero at both ends, which hides the return to the start.
        float p = std::fmod(t / 4, 1.0f);
        shine->Style().TranslateX = -0.7f * w + p * 1.9f * w;
        shine->Style().Opacity = 0.9f * std::sin(3.14159f * p);
    }
};

// The whole screen and the script that moves it. The constructor builds the tree once and keeps
// pointers to the parts that change; Frame then writes to those and updates the panel. The
// pointers lead into the panel's tree, so they are good only as long as the panel is.
struct Hud {
    Panel panel;
    std::vector<std::unique_ptr<Face>> faces;
    std::vector<Element*> sparks;
    Element* energyFill = nullptr;
    Label* timer = nullptr;
    Label* energy = nullptr;
    Element* toast = nullptr;
    float t = 0;
    // No real second is -1, so the first Frame sets the clock's text.
    int shownSecond = -1;

    // The caller chooses the text engine: the shared one for the steady cases, a new one where the
    // rasterising of glyphs is to be part of the time.
    explicit Hud(std::shared_ptr<FreeTypeText> text) : panel(Panel::Options{nullptr, std::move(text)}) {
        panel.SetScreen(ScreenW, ScreenH);
        // Both pictures are made anew for each Hud and shared by its elements, so a newly built
        // Hud brings the renderer textures it has not seen.
        auto art = Disc(128, {0.8f, 0.5f, 0.9f, 1});
        auto soft = Disc(64, {1, 1, 1, 1});
        Element& root = panel.Root();
        Element& safe = Abs(root, 0, 0, 0, 0);
        safe.Style().Width = Length::Auto(), safe.Style().Height = Length::Auto();
        safe.Style().SetInsets(0);
        // Top bar: two crown rows and the clock.
        auto& top = safe.Add(Make());
        top.Style().Height = 140;
        top.Style().Direction = FlexDirection::Row;
        top.Style().JustifyContent = Justify::SpaceBetween;
        top.Style().AlignItems = Align::Center;
        top.Style().Padding = {Length(24), Length(0), Length(24), Length(0)};
        top.Style().BackgroundColor = {0.03f, 0.02f, 0.04f, 0.5f};
        // Adds one column to the top bar. The calls stand before and after the clock's block
        // because the row takes its children in the order they are added.
        auto crowns = [&](const char* who) {
            auto& col = top.Add(Make());
            col.Style().Width = 260;
            col.Style().AlignItems = Align::Center;
            Text(col, who, 26, {1, 0.8f, 0.8f, 1});
            auto& row = col.Add(Make());
            row.Style().Direction = FlexDirection::Row;
            for (int i = 0; i < 3; ++i) {
                auto& icon = row.Add(Make());
                icon.Style().Width = 70, icon.Style().Height = 62;
                icon.Style().SetMargin(3);
                icon.Style().BackgroundImage = Image::Of(soft);
                icon.Style().BackgroundScale = ImageScale::Contain;
            }
        };
        crowns("Bot");
        auto& clock = top.Add(Make());
        clock.Style().AlignItems = Align::Center;
        clock.Style().Padding = {Length(120), Length(4), Length(120), Length(8)};
        clock.Style().BackgroundColor = {0.3f, 0.05f, 0.05f, 0.9f};
        timer = &Text(clock, "3:00", 72, {1, 1, 1, 1});
        Text(clock, "Double energy", 30, {1, 0.8f, 0.5f, 1});
        crowns("You");
        auto& arena = safe.Add(Make());
        // Takes the height left between the top bar's 140 and the hand panel's 500, which keeps
        // the hand panel at the bottom of the screen.
        arena.Style().Grow = 1;
        // Hand panel: four faces, the next card, lamp and energy bar.
        auto& bottom = safe.Add(Make());
        bottom.Style().Height = 500;
        bottom.Style().Padding = {Length(20), Length(14), Length(20), Length(0)};
        bottom.Style().BackgroundColor = {0.03f, 0.02f, 0.03f, 0.92f};
        auto& hand = bottom.Add(Make());
        hand.Style().Height = 330;
        hand.Style().Direction = FlexDirection::Row;
        hand.Style().JustifyContent = Justify::SpaceBetween;
        hand.Style().AlignItems = Align::End;
        // The faces take 976 of the row's width, and SpaceBetween shares out what is left as three
        // equal gaps. The first of them is the one Frame runs faster.
        for (int i = 0; i < 4; ++i) faces.push_back(std::make_unique<Face>(hand, 244, 318, art, soft));
        auto& energyRow = bottom.Add(Make());
        energyRow.Style().Direction = FlexDirection::Row;
        energyRow.Style().AlignItems = Align::Center;
        energyRow.Style().Height = 112;
        energyRow.Style().Margin.Top = 18;
        auto& next = energyRow.Add(Make());
        next.Style().Width = 100, next.Style().Height = 132;
        faces.push_back(std::make_unique<Face>(next, 100, 132, art, soft));
        auto& lamp = energyRow.Add(Make());
        lamp.Style().Width = 104, lamp.Style().Height = 104;
        lamp.Style().SetRadius(52);
        lamp.Style().BackgroundColor = {0.66f, 0.1f, 0.07f, 1};
        lamp.Style().SetBorderWidth(5);
        lamp.Style().SetBorderColor({1, 0.9f, 0.72f, 0.95f});
        lamp.Style().JustifyContent = Justify::Center;
        energy = &Text(lamp, "5", 62, {1, 0.96f, 0.88f, 1});
        auto& bar = energyRow.Add(Make());
        bar.Style().Grow = 1;
        bar.Style().Height = 62;
        bar.Style().Margin.Left = 6;
        bar.Style().BackgroundColor = {0.06f, 0.03f, 0.04f, 0.85f};
        bar.Style().SetRadius(31);
        bar.Style().SetBorderWidth(3);
        bar.Style().SetBorderColor({1, 0.78f, 0.48f, 0.5f});
        bar.Style().Overflow = Overflow::Hidden;
        // Stretched from top to bottom and as wide as the bar, with its origin at the left. Frame
        // shows the level by scaling it sideways, so its layout width stays at 100 percent.
        Element& fill = Abs(bar, 0, 0, 0, 0);
        fill.Style().Bottom = 0;
        fill.Style().Height = Length::Auto();
        fill.Style().Width = Pct(100);
        fill.Style().SetOrigin(0, 0);
        fill.Style().BackgroundColor = {1, 0.55f, 0.28f, 1};
        energyFill = &fill;
        // Nine marks, at 10 to 90 percent, cut the bar into the ten units that Frame divides the
        // level by.
        for (int i = 1; i < 10; ++i) {
            Element& tick = Abs(bar, 0, 0, 3, 0);
            tick.Style().Left = Pct(10.0f * static_cast<float>(i));
            tick.Style().Bottom = 0;
            tick.Style().Height = Length::Auto();
            tick.Style().BackgroundColor = {0.12f, 0.05f, 0.03f, 0.55f};
        }
        // Over the arena: tower labels, banners, the dragged card, sparks, a hidden menu.
        for (int i = 0; i < 6; ++i) {
            Label& l = Text(root, "2352", 30, {0.75f, 0.9f, 1, 1});
            l.Style().Position = Position::Absolute;
            l.Style().Left = 200.0f + 120 * static_cast<float>(i);
            l.Style().Top = 400.0f + 100 * static_cast<float>(i % 3);
            // Shifts the label back by half its own size, so that Left and Top name its centre
            // whatever the length of its text.
            l.Style().SetTranslate(Pct(-50), Pct(-50));
        }
        auto& cloth = Abs(root, 80, 500, 920, 316);
        cloth.Style().BackgroundColor = {0.5f, 0.1f, 0.1f, 0.9f};
        cloth.Style().SetRadius(20);
        cloth.Style().JustifyContent = Justify::Center;
        Text(cloth, "Double energy!", 84, {1, 0.95f, 0.84f, 1});
        cloth.Style().Opacity = 0.8f;
        auto& dragged = Abs(root, 500, 900, 250, 326);
        // The face's own style must hold its width and height as plain numbers, since Frame reads
        // them back from there.
        faces.push_back(std::make_unique<Face>(dragged, 250, 326, art, soft));
        auto& t2 = Text(root, "Not enough energy", 40, {1, 1, 1, 1});
        t2.Style().Position = Position::Absolute;
        // Pinned to both sides, so the label spans the screen and its centred text lies in the
        // middle.
        t2.Style().Left = 0, t2.Style().Right = 0, t2.Style().Bottom = 470;
        toast = &t2;
        for (int i = 0; i < 28; ++i) {
            Element& s = Abs(root, 0, 0, 64, 16);
            s.Style().BackgroundImage = Image::Of(soft);
            s.Style().BackgroundScale = ImageScale::Cover;
            sparks.push_back(&s);
        }
        // Hidden from the start and not shown by Frame: it stands for the screens a match keeps in
        // its tree without drawing them.
        auto& menu = Abs(root, 0, 0, 1080, 1920);
        menu.SetHidden(true);
        for (int i = 0; i < 8; ++i) Text(menu, "Play online", 52, {1, 1, 1, 1});
        // Emotes: the button, a hidden wheel of four slots, two bubbles showing.
        auto& button = Abs(safe, 950, 1300, 108, 108);
        button.Style().SetRadius(54);
        button.Style().BackgroundColor = {0.36f, 0.07f, 0.05f, 0.78f};
        button.Style().SetBorderWidth(3);
        button.Style().SetBorderColor({1, 0.84f, 0.6f, 0.55f});
        Abs(button, 9, 9, 84, 84).Style().BackgroundImage = Image::Of(soft);
        auto& wheel = Abs(safe, 480, 900, 600, 400);
        wheel.SetHidden(true);
        for (int i = 0; i < 4; ++i) {
            Element& slot = Abs(wheel, 100.0f * static_cast<float>(i), 100, 150, 150);
            // The glow reaches 20 beyond the slot on each side: 20 + 150 + 20 = 190.
            Abs(slot, -20, -20, 190, 190).Style().BackgroundImage = Image::Of(soft);
            Abs(slot, 0, 0, 150, 150).Style().BackgroundImage = Image::Of(art);
        }
        Text(wheel, "Mute opponent", 30, {1, 0.93f, 0.82f, 1});
        for (int i = 0; i < 2; ++i) {
            auto& box = Abs(root, 700, i ? 220.0f : 1100.0f, 230, 260);
            box.Style().AlignItems = Align::Center;
            // With the origin at the middle of the bottom edge, the pulse in Frame grows the
            // bubble upwards and sideways while its foot stays put.
            box.Style().SetOrigin(Pct(50), Pct(100));
            Abs(box, -35, -40, 300, 300).Style().BackgroundImage = Image::Of(soft);
            auto& pic = box.Add(Make());
            pic.Style().Width = 190, pic.Style().Height = 190;
            pic.Style().BackgroundImage = Image::Of(art);
            Text(box, "Wah!", 36, {1, 0.95f, 0.84f, 1});
            bubbles.push_back(&box);
        }
        // The count-down stamp, the hint box, the statistics and status lines, a hidden end screen.
        auto& stamp = Abs(root, 40, 560, 1000, 600);
        stamp.Style().AlignItems = Align::Center;
        stamp.Style().JustifyContent = Justify::Center;
        // Both glows are centred on the 1000 by 600 box: (1000 - 900) / 2 = 50 and (600 - 900) / 2
        // = -150, and likewise 180 and -20 for the smaller one.
        Abs(stamp, 50, -150, 900, 900).Style().BackgroundImage = Image::Of(soft);
        Abs(stamp, 180, -20, 640, 640).Style().BackgroundImage = Image::Of(soft);
        auto& stampPic = stamp.Add(Make());
        Text(stampPic, "3", 300, {1, 0.95f, 0.84f, 1});
        stampPic.Style().Opacity = 0.9f;
        // The member is the inner picture, not the local box of the same name, so Frame scales and
        // turns the number while the glows behind it stay still.
        this->stamp = &stampPic;
        auto& hint = Abs(root, 0, 1120, 1080, 120);
        Abs(hint, 60, -30, 960, 180).Style().BackgroundColor = {0.07f, 0.05f, 0.14f, 0.85f};
        Text(hint, "Drag a card onto your side of the arena", 36, {0.97f, 0.92f, 0.74f, 1});
        Text(arena, "Waiting for the bot", 34, {1, 0.85f, 0.5f, 1});
        Text(arena, "fps 60  ping 40", 24, {1, 1, 1, 0.85f});
        auto& end = Abs(root, 0, 0, 1080, 1920);
        end.SetHidden(true);
        for (int i = 0; i < 24; ++i) Abs(end, 0, 0, 100, 100).Style().BackgroundImage = Image::Of(soft);
    }
    // Declared below the constructor but initialised before its body runs, as members are, so the
    // body may fill them.
    std::vector<Element*> bubbles;
    Element* stamp = nullptr;

    // One frame of a match.
    void Frame(float dt) {
        // The styles and texts are written first and the panel updated last, so that the update
        // sees this frame's values. Emit or Draw comes after it.
        t += dt;
        for (size_t i = 0; i < faces.size(); ++i) {
            // Reads the bare number of the length, which is right only because Face sets its size
            // in units and not in percent.
            float w = faces[i]->root->Style().Width.Value;
            float h = faces[i]->root->Style().Height.Value;
            faces[i]->Animate(dt * (i == 0 ? 2.5f : 1.0f), w, h);
        }
        for (size_t i = 0; i < sparks.size(); ++i) {
            Style& s = sparks[i]->Style();
            // One turn takes about 2.1 seconds, with neighbours one radian apart, on an ellipse
            // round the middle of the screen (540, 960).
            float a = t * 3 + static_cast<float>(i);
            s.TranslateX = 540 + 300 * std::cos(a);
            s.TranslateY = 960 + 200 * std::sin(a);
            // Radians to degrees, roughly, so each spark turns along with its way round.
            s.Rotate = a * 57.3f;
            s.Scale = {1.2f, 0.8f};
            s.Opacity = 0.5f + 0.5f * std::sin(a);
        }
        // Fills by half a unit a second and starts again from empty after 20 seconds. At t = 7 the
        // level is 3.5: the bar is scaled to 0.35 and the lamp reads 3. The number runs from 0 to
        // 9.
        float e = std::fmod(t * 0.5f, 10.0f);
        energyFill->Style().Scale = {e / 10, 1};
        energy->SetText(std::to_string(static_cast<int>(e)));
        // Repeats every three seconds: full for the first 0.4, faded out by 1.4, then invisible
        // until the next round.
        toast->Style().Opacity = std::clamp(1.4f - std::fmod(t, 3.0f), 0.0f, 1.0f);
        for (size_t i = 0; i < bubbles.size(); ++i) {
            bubbles[i]->Style().SetScale(1 + 0.04f * std::sin(7 * t));
            bubbles[i]->Style().TranslateY = -10 * std::sin(3.2f * t + static_cast<float>(i));
        }
        stamp->Style().SetScale(0.88f + 0.3f * std::abs(std::sin(t)));
        stamp->Style().Rotate = 4 * std::sin(t);
        int second = static_cast<int>(t);
        // Keeps the clock's text to one change a second, however many frames that second has.
        if (second != shownSecond) {
            shownSecond = second;
            // Runs from 180 down to 1 and then starts over: second 0 gives 3:00, second 175 gives
            // 0:05 with the added zero, second 179 gives 0:01 and second 180 gives 3:00 again.
            int left = 180 - second % 180;
            timer->SetText(std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") +
                           std::to_string(left % 60));
        }
        panel.Update(dt);
    }

    // Counts the element itself and everything below it, hidden or not.
    size_t Count(const Element& e) const {
        size_t n = 1;
        for (auto& c : e.Children()) n += Count(*c);
        return n;
    }
};

// Made at the first call and kept until the program ends, so the drawing cases share one context.
// The renderer in it may be null, which callers have to check.
Quildor::Testing::OffscreenContext& Context() {
    static Quildor::Testing::OffscreenContext gl(ScreenW, ScreenH);
    return gl;
}

void BM_HudFrameCpu(benchmark::State& state) {
    Hud hud(FreeTypeText::Shared());
    DrawStream out;
    // The first frame is run and emitted before the timing, which keeps first-time work out of the
    // loop. The step is a fixed 1/60 second whatever the machine's speed, so the clock's text
    // changes once in about 60 iterations.
    hud.Frame(1.0f / 60);
    hud.panel.Emit(out);
    int layouts = hud.panel.LayoutPasses();
    for (auto _ : state) {
        hud.Frame(1.0f / 60);
        hud.panel.Emit(out);
        benchmark::DoNotOptimize(out.Vertices.data());
    }
    state.counters["elements"] = static_cast<double>(hud.Count(hud.panel.Root()));
    state.counters["quads"] = static_cast<double>(out.QuadCount());
    state.counters["runs"] = static_cast<double>(out.Commands.size());
    // Only the passes since the reading before the loop, spread over the iterations: 10 passes in
    // 600 frames give about 0.017.
    state.counters["layouts/frame"] =
        static_cast<double>(hud.panel.LayoutPasses() - layouts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudFrameCpu)->Unit(benchmark::kMillisecond);

// The same with a text change that moves other elements every frame, so each frame lays out.
void BM_HudFrameWithLayout(benchmark::State& state) {
    Hud hud(FreeTypeText::Shared());
    DrawStream out;
    hud.Frame(1.0f / 60);
    int layouts = hud.panel.LayoutPasses(), n = 0;
    for (auto _ : state) {
        // One to six digits in turn, so the text's width differs from one frame to the next. It is
        // set before Frame, which writes over it only in a frame that begins a new second.
        hud.timer->SetText(std::string(static_cast<size_t>(1 + n++ % 6), '8'));
        hud.Frame(1.0f / 60);
        hud.panel.Emit(out);
    }
    state.counters["layouts/frame"] =
        static_cast<double>(hud.panel.LayoutPasses() - layouts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudFrameWithLayout)->Unit(benchmark::kMillisecond);

// Drawn through the renderer; one pixel read back so that the frame has really been drawn.
void BM_HudFrameDrawn(benchmark::State& state) {
    auto& gl = Context();
    // Without a renderer the case reports why and ends before its loop.
    if (!gl.renderer) {
        state.SkipWithError(("no GL ES 3.0 context: " + gl.why).c_str());
        return;
    }
    Hud hud(FreeTypeText::Shared());
    hud.Frame(1.0f / 60);
    // Drawn once untimed, so that the loop measures a running match and not the first use of
    // glyphs and textures.
    hud.panel.Draw(*gl.renderer);
    for (auto _ : state) {
        hud.Frame(1.0f / 60);
        gl.renderer->Begin(Affine2::Identity(), ScreenW, ScreenH, Color{0.1f, 0.1f, 0.2f, 1});
        gl.renderer->End();
        hud.panel.Draw(*gl.renderer);
        benchmark::DoNotOptimize(gl.renderer->ReadPixels(0, 0, 1, 1));
    }
    // Read after the loop, so these describe the last frame drawn and are not averages.
    state.counters["draw calls"] = gl.renderer->LastFrame().DrawCalls;
    state.counters["quads"] = gl.renderer->LastFrame().Quads;
}
// Wall time, because waiting for the pixel to be read back need not show up as CPU time of this
// thread.
BENCHMARK(BM_HudFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the tree and its first frame with a text engine of its own: every glyph rasterised,
// every texture uploaded.
void BM_FirstFrame(benchmark::State& state) {
    // Fetched before the loop, so making the context is not timed.
    auto& gl = Context();
    for (auto _ : state) {
        // The text engine and the Hud live for one iteration, so their destruction is part of the
        // measured time as well.
        auto text = std::make_shared<FreeTypeText>();
        Hud hud(text);
        hud.Frame(1.0f / 60);
        if (gl.renderer) {
            hud.panel.Draw(*gl.renderer);
            benchmark::DoNotOptimize(gl.renderer->ReadPixels(0, 0, 1, 1));
        } else {
            // Without a renderer the case still runs but ends at the quads, so its time then holds
            // no upload and no drawing.
            DrawStream out;
            hud.panel.Emit(out);
        }
    }
}
// Ten builds per run, fixed here instead of left to the library's own choice of count.
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
