// A battle HUD's worth of UI built with the UI kit (about 250 elements: the top bar with its
// lantern rows and clock, four hand cards, the Next card and the dragged card as real card faces
// over the fixture art, the energy lamp and bar, tower labels, a stamp, a toast, a hint, a pool of
// 28 sparks, two emote bubbles, a hidden end screen and the hidden menu with its themed buttons
// and field), driven the way a match drives it each frame: the six faces animate (the held card
// and the dragged one at 2.5 times), sparks fly, the energy bar fills, the lamp pulses, the clock
// reads a new second once a second. Cases: the frame on the CPU (update, layout when due, the
// quads); the same with the flying shell in hand and the tower labels following moving towers,
// so that every frame lays out; the
// frame drawn through the renderer into a 1080 by 1920 offscreen surface; and the very first frame
// (tree built, glyphs rasterised, textures uploaded).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/ui/FreeTypeText.h"
#include "engine/ui/Panel.h"
#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "render/ArtKit.h"
#include "sim/Cards.h"
#include "tests/support/HudTestAccess.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tests/support/UiFixtureArt.h"

namespace {

using namespace Quildor;
using Arena::CardFace;
using Arena::Hud;
using Engine::Color;
namespace Ui = Engine::Ui;
using Kit = Testing::HudTestAccess;

// The panel's layout, the offscreen surface and the renderer's Begin take their size from this one
// pair, so they can't drift apart. Positions below such as 540 and 960, the middle of the screen,
// are written out for it and would not follow a change.
constexpr int ScreenW = 1080, ScreenH = 1920;

// Hands the element to the parent and returns it as a plain reference, so a caller can style it in
// place or keep its address. The address is good for as long as the tree holds the element.
Ui::Element& Add(Ui::Element& parent, Ui::ElementPtr e) {
    return parent.Add(std::move(e));
}

// A plain container for layout that takes no part in picking.
Ui::Element& Box(Ui::Element& parent) {
    auto e = Ui::Make();
    e->SetPicking(false);
    return parent.Add(e);
}

// The tree under test, with what a frame needs to move it. Members are destroyed in reverse order,
// so the faces and the panel go before the kit whose art they were built from, and the kit before
// the loader it was given. Keep that order when adding members.
struct HudTree {
    Testing::RecordingAssetLoader loader;
    std::unique_ptr<Arena::ArtKit> kit;
    Ui::Panel panel;
    // The order of creation matters: the four hand cards, then Next, then the dragged card. Frame
    // finds the held card as the first and the dragged one as the last. Held by pointer, so a face
    // keeps its address while the vector grows.
    std::vector<std::unique_ptr<CardFace>> faces;
    std::vector<Ui::Element*> sparks, towerLabels, bubbles;
    // Pointers into the panel's tree, set once by the constructor. Nothing here takes elements out
    // of the tree, so they stay good as long as the panel.
    Ui::Element *energyFill = nullptr, *energyEdge = nullptr, *lamp = nullptr, *halo = nullptr,
                *toast = nullptr, *stamp = nullptr;
    Ui::Label *timer = nullptr, *energyText = nullptr;
    float t = 0;
    // What the two labels show now. No real second or energy is -1, so the first Frame writes
    // both.
    int shownSecond = -1, shownEnergy = -1;

    // The hand: a sheet, a legendary sheet with sparkles, a spell painting and a fourth card; the
    // flying shell ("uchiage") climbs through the layout, so with it every frame lays out.
    explicit HudTree(std::shared_ptr<Ui::FreeTypeText> text, const char* fourth = "kaze")
        : panel(Ui::Panel::Options{nullptr, std::move(text)}) {
        // The loader has to hold the fixture art before the kit and the faces ask for pictures.
        Testing::UiFixtureArt::Stock(loader);
        kit = std::make_unique<Arena::ArtKit>(loader);
        Kit::LendArt(*kit);
        panel.SetScreen(ScreenW, ScreenH);
        Ui::Element& root = panel.Root();
        Hud::Fill(root);
        Add(root, Kit::Picture(ScreenW, ScreenH, kit->EdgeShade()));
        Ui::Element& safe = Add(root, Kit::Layer());

        // Top bar: the two lantern rows and the clock.
        Ui::Element& top = Box(safe);
        top.Style().Height = 140;
        top.Style().Direction = Ui::FlexDirection::Row;
        top.Style().JustifyContent = Ui::Justify::SpaceBetween;
        top.Style().AlignItems = Ui::Align::Center;
        top.Style().Padding = {24, 0, 24, 0};
        top.Style().BackgroundImage = Ui::Image::Of(kit->FadeDown());
        top.Style().ImageTint = {0.03f, 0.02f, 0.04f, 0.5f};
        // One side's name over three crowns. Both columns are 260 wide, so with the free space
        // shared between them the clock sits in the middle. Three icons of 70 with a margin of 3
        // on each side take 3 * 76 = 228 of that. The row follows the order of adding, hence one
        // call before the clock and one after it.
        auto crowns = [&](const char* who) {
            Ui::Element& column = Box(top);
            column.Style().Width = 260;
            column.Style().AlignItems = Ui::Align::Center;
            Add(column, Hud::Text(who, 26, {1, 0.8f, 0.8f, 1}));
            Ui::Element& row = Box(column);
            row.Style().Direction = Ui::FlexDirection::Row;
            for (int i = 0; i < 3; ++i) {
                Ui::Element& icon = Box(row);
                icon.Style().Width = 70, icon.Style().Height = 62;
                icon.Style().SetMargin(3);
                icon.Style().BackgroundImage = Ui::Image::Of(kit->Crown);
                icon.Style().BackgroundScale = Ui::ImageScale::Contain;
            }
        };
        crowns("Bot");
        Ui::Element& clock = Box(top);
        clock.Style().AlignItems = Ui::Align::Center;
        clock.Style().Padding = {120, 4, 120, 8};
        clock.Style().BackgroundImage = Ui::Image::Of(kit->LacquerBand());
        // The cast is unchecked: it relies on Hud::Text making a Label. The starting text is also
        // what Frame writes for second 0.
        timer = &static_cast<Ui::Label&>(Add(clock, Hud::Text("3:00", 72, Color::White())));
        Add(clock, Hud::Text("Double energy", 30, {1, 0.8f, 0.5f, 1}));
        crowns("You");
        Ui::Element& arena = Box(safe);
        // Takes the height left over by the top bar and the hand panel, 1920 - 140 - 500 = 1280 on
        // a full screen, and so keeps the hand at the bottom.
        arena.Style().Grow = 1;
        Add(arena, Hud::Text("fps 60  ping 40", 24, {1, 1, 1, 0.85f}));
        Add(arena, Hud::Text("Waiting for the bot", 34, {1, 0.85f, 0.5f, 1}));

        // Hand panel: four faces, the Next card, lamp and energy bar.
        Ui::Element& bottom = Box(safe);
        bottom.Style().Height = 500;
        bottom.Style().Padding = {20, 14, 20, 0};
        bottom.Style().BackgroundImage = Ui::Image::Of(kit->FadeUp());
        bottom.Style().ImageTint = {0.03f, 0.02f, 0.03f, 0.92f};
        Ui::Element& hand = Box(bottom);
        hand.Style().Height = 330;
        hand.Style().Direction = Ui::FlexDirection::Row;
        hand.Style().JustifyContent = Ui::Justify::SpaceBetween;
        hand.Style().AlignItems = Ui::Align::End;
        // These have to be the first four faces made, as the first of them is animated as the held
        // card.
        for (const char* card : {"oni", "yuki-onna", "hanabi", fourth}) Face(hand, 244, 318, card);
        Ui::Element& energyRow = Box(bottom);
        energyRow.Style().Direction = Ui::FlexDirection::Row;
        energyRow.Style().AlignItems = Ui::Align::Center;
        energyRow.Style().Height = 112;
        energyRow.Style().Margin.Top = 18;
        Ui::Element& next = Box(energyRow);
        // Taller than its row of 112: centred, it reaches 10 beyond the row above and below.
        next.Style().Width = 100, next.Style().Height = 132;
        Face(next, 100, 132, "kappa");
        Ui::Element& nextLabel = Add(next, Hud::Text("Next", 20, {1, 0.95f, 0.85f, 1}));
        // Out of the flow, so the word lies over the card instead of pushing it down; Left and
        // Right at 0 stretch it across the card's width.
        nextLabel.Style().Position = Ui::Position::Absolute;
        nextLabel.Style().Left = 0, nextLabel.Style().Right = 0, nextLabel.Style().Top = 2;
        Ui::Element& lampBox = Box(energyRow);
        lampBox.Style().Width = 112, lampBox.Style().Height = 112;
        lampBox.Style().AlignItems = Ui::Align::Center;
        lampBox.Style().JustifyContent = Ui::Justify::Center;
        halo = &Add(lampBox, Kit::Picture(190, 190, nullptr, kit->Soft));
        // Centres the 190 glow on the 112 box: (112 - 190) / 2 = -39.
        halo->Style().Left = -39, halo->Style().Top = -39;
        halo->Style().ImageTint = {1, 0.6f, 0.25f, 0.55f};
        lamp = &Box(lampBox);
        lamp->Style().Width = 104, lamp->Style().Height = 104;
        // Half of 104, which makes the square a circle.
        Hud::Round(*lamp, 52);
        lamp->Style().BackgroundColor = {0.66f, 0.1f, 0.07f, 1};
        lamp->Style().SetBorderWidth(5);
        Hud::SetBorder(*lamp, {1, 0.9f, 0.72f, 0.95f});
        lamp->Style().JustifyContent = Ui::Justify::Center;
        energyText = &static_cast<Ui::Label&>(Add(*lamp, Hud::Text("5", 62, {1, 0.96f, 0.88f, 1})));
        Ui::Element& bar = Box(energyRow);
        bar.Style().Grow = 1;
        bar.Style().Height = 62;
        bar.Style().Margin.Left = 6;
        bar.Style().BackgroundColor = {0.06f, 0.03f, 0.04f, 0.85f};
        Hud::Round(bar, 31);
        bar.Style().SetBorderWidth(3);
        Hud::SetBorder(bar, {1, 0.78f, 0.48f, 0.5f});
        // Cuts the fill to the rounded ends, and with it the glow at its tip, which is taller than
        // the bar (102 against 62).
        bar.Style().Overflow = Ui::Overflow::Hidden;
        energyFill = &Add(bar, Kit::Layer());
        // With the right side let go, the width decides the size. The fill stays at full width and
        // Frame scales it; the origin in the top left corner makes it shrink towards the left end.
        energyFill->Style().Right = Ui::Length::Auto();
        energyFill->Style().Width = Ui::Pct(100);
        energyFill->Style().SetOrigin(0, 0);
        energyFill->Style().BackgroundImage = Ui::Image::Of(kit->GlowBar());
        energyEdge = &Add(bar, Kit::Picture(70, 102, nullptr, kit->Soft));
        // Puts the middle of the glow at -20 + 102 / 2 = 31, half the bar's height.
        energyEdge->Style().Top = -20;
        energyEdge->Style().ImageTint = {1, 0.95f, 0.75f, 0.9f};
        // Nine lines from 10% to 90% part the bar into ten points; the ends need none.
        for (int i = 1; i < 10; ++i) {
            Ui::Element& tick = Add(bar, Kit::Layer());
            tick.Style().Left = Ui::Pct(10.0f * static_cast<float>(i));
            tick.Style().Right = Ui::Length::Auto();
            tick.Style().Width = 3;
            tick.Style().BackgroundColor = {0.12f, 0.05f, 0.03f, 0.55f};
        }

        // The emote button and its hidden wheel.
        Ui::Element& emote = Box(safe);
        emote.Style().Position = Ui::Position::Absolute;
        emote.Style().Right = 22, emote.Style().Bottom = 520, emote.Style().Width = 108,
        emote.Style().Height = 108;
        Hud::Round(emote, 54);
        emote.Style().BackgroundColor = {0.36f, 0.07f, 0.05f, 0.78f};
        Ui::Element& emotePic = Add(emote, Kit::Picture(84, 84, nullptr, kit->Soft));
        emotePic.Style().Left = 9, emotePic.Style().Top = 9;
        Ui::Element& wheel = Add(safe, Kit::Layer());
        // Hidden, yet still in the tree: its elements are part of the count that the cases report.
        wheel.SetHidden(true);
        for (int i = 0; i < 4; ++i) {
            Ui::Element& slot = Add(wheel, Kit::Picture(150, 150));
            Add(slot, Kit::Picture(190, 190, nullptr, kit->Soft));
            Add(slot, Kit::Picture(150, 150, nullptr, kit->Soft));
        }

        // Over the arena.
        for (int i = 0; i < 6; ++i) {
            Ui::Element& label = Add(root, Hud::Text("2352", 30, {0.75f, 0.9f, 1, 1}));
            label.Style().Position = Ui::Position::Absolute;
            // Moves the label back by half its own size, so that Left and Top name its middle
            // whatever the text's width.
            label.Style().SetTranslate(Ui::Pct(-50), Ui::Pct(-50));
            towerLabels.push_back(&label);
        }
        Ui::Element& stampLayer = Add(root, Kit::Layer());
        stampLayer.Style().AlignItems = Ui::Align::Center;
        stampLayer.Style().JustifyContent = Ui::Justify::Center;
        Ui::Element& stampBox = Box(stampLayer);
        stampBox.Style().Width = 1000, stampBox.Style().Height = 600;
        stampBox.Style().AlignItems = Ui::Align::Center;
        stampBox.Style().JustifyContent = Ui::Justify::Center;
        Add(stampBox, Kit::Picture(900, 900, nullptr, kit->Soft)).Style().Opacity = 0.4f;
        Add(stampBox, Kit::Picture(640, 640, nullptr, kit->RingShape)).Style().Opacity = 0.4f;
        stamp = &Box(stampBox);
        Add(*stamp, Hud::Text("3", 300, Kit::Cream));
        for (int i = 0; i < 2; ++i) {
            Ui::Element& box = Box(root);
            box.Style().Position = Ui::Position::Absolute;
            box.Style().Left = 700, box.Style().Top = i ? 220.0f : 1100.0f;
            box.Style().Width = 230, box.Style().Height = 260;
            box.Style().AlignItems = Ui::Align::Center;
            // The origin at the middle of the lower edge makes a bubble grow up from its foot when
            // Frame scales it.
            box.Style().SetOrigin(Ui::Pct(50), Ui::Pct(100));
            Add(box, Kit::Picture(300, 300, nullptr, kit->Soft));
            Ui::Element& pic = Add(box, Kit::Picture(190, 190, nullptr, kit->Soft));
            // Back in the flow, so that the word added next stacks under the picture.
            pic.Style().Position = Ui::Position::Relative;
            Add(box, Hud::Text("Wah!", 36, Kit::Cream));
            bubbles.push_back(&box);
        }
        toast = &Add(root, Hud::Text("Not enough energy", 40, Color::White()));
        toast->Style().Position = Ui::Position::Absolute;
        toast->Style().Left = 0, toast->Style().Right = 0, toast->Style().Bottom = 470;
        Ui::Element& hint = Box(root);
        hint.Style().Position = Ui::Position::Absolute;
        hint.Style().Left = 0, hint.Style().Right = 0, hint.Style().Bottom = 680, hint.Style().Height = 120;
        hint.Style().JustifyContent = Ui::Justify::Center;
        Ui::Element& backing = Add(hint, Kit::Picture(960, 180, nullptr, kit->Soft));
        backing.Style().Left = 60, backing.Style().Top = -30;
        Add(hint, Hud::Text("Drag a card onto your side of the arena", 36, {0.97f, 0.92f, 0.74f, 1}));
        Ui::Element& dragged = Box(root);
        dragged.Style().Position = Ui::Position::Absolute;
        dragged.Style().Left = 500, dragged.Style().Top = 900;
        // Must stay the last call of Face: a face made after it would take over the dragged card's
        // faster animation.
        Face(dragged, 250, 326, "gashadokuro");
        Ui::Element& end = Add(root, Kit::Layer());
        end.SetHidden(true);
        for (int i = 0; i < 24; ++i) Add(end, Kit::Picture(100, 100, nullptr, kit->Soft));
        Ui::Element& sparkLayer = Add(root, Kit::Layer());
        for (int i = 0; i < 28; ++i)
            sparks.push_back(&Add(sparkLayer, Kit::Picture(64, 16, nullptr, kit->Spark)));

        // The hidden menu.
        Ui::Element& menu = Add(root, Kit::Layer());
        menu.SetHidden(true);
        menu.Style().AlignItems = Ui::Align::Center;
        menu.Style().JustifyContent = Ui::Justify::Center;
        Add(menu, Hud::Text("Quildor!", 150, {1, 0.82f, 0.3f, 1}));
        Add(menu, Hud::Text("Yokai festival battles", 38, {1, 1, 1, 0.75f}));
        Add(menu, Hud::Text("Server", 30, {1, 1, 1, 0.6f}));
        auto field = Ui::Make<Ui::TextField>("ws://localhost:8080");
        Hud::StyleField(*field);
        menu.Add(field);
        Add(menu, Hud::MenuButton("Play online", Hud::EnergyColor, {}));
        Add(menu, Hud::MenuButton("Practice vs bot", {0.55f, 0.65f, 0.78f, 1}, {}));
        Add(menu, Hud::MenuButton("Cancel", {0.55f, 0.65f, 0.78f, 1}, {}));
        Add(menu, Hud::Text("Connecting", 34, {1, 0.85f, 0.5f, 1}));
        // Needs the labels made above. Frame doesn't place them, so in a case that never calls
        // Place again they stay where this puts them.
        Place(0);
    }
    // Runs while the kit still exists, since members are destroyed after this body. SetArt is
    // static and so not tied to one tree: with two trees alive, the end of one would clear the art
    // for the other too.
    ~HudTree() { Kit::SetArt(nullptr); }

    // Makes a face, shows the card on it and hangs its element in the tree. The face stays in the
    // list because Frame animates that element through it.
    void Face(Ui::Element& parent, float w, float h, const char* card) {
        faces.push_back(std::make_unique<CardFace>(w, h, *kit));
        faces.back()->Set(Sim::Cards::IndexOf(card), *kit, Testing::UiFixtureArt::Still());
        parent.Add(faces.back()->El);
    }

    // The tower labels over their towers; they move when the towers do.
    void Place(float shift) {
        // Two rows of three: label 4 with a shift of 8 lands at 200 + 140 * 1 + 8 = 348 across
        // and, being past the first three, at 1150 down.
        for (size_t i = 0; i < towerLabels.size(); ++i) {
            towerLabels[i]->Style().Left = 200.0f + 140 * static_cast<float>(i % 3) + shift;
            towerLabels[i]->Style().Top = i < 3 ? 400.0f : 1150.0f;
        }
    }

    // One frame of a match.
    void Frame(float dt) {
        // The motion below is worked out from this sum of steps, not from a real clock, so a run
        // goes through the same frames on a slow machine as on a fast one.
        t += dt;
        for (size_t i = 0; i < faces.size(); ++i)
            faces[i]->Animate(dt, i == 0 || i + 1 == faces.size() ? 2.5f : 1);
        for (size_t i = 0; i < sparks.size(); ++i) {
            Ui::Style& s = sparks[i]->Style();
            // The sparks circle an ellipse around the screen's middle, one radian apart, so they
            // are spread out and at different opacities at any moment. The factor in Rotate turns
            // radians into degrees.
            const float a = t * 3 + static_cast<float>(i);
            s.SetTranslate(540 + 300 * std::cos(a), 960 + 200 * std::sin(a));
            s.Rotate = a * 57.29578f;
            s.Scale = {1.2f, 0.8f};
            s.Opacity = 0.5f + 0.5f * std::sin(a);
        }
        // Energy climbs by 0.36 a second and falls back to 0 after 10 / 0.36, about 27.8 seconds.
        const float e = std::fmod(t * 0.36f, 10.0f);
        energyFill->Style().Scale = {e / 10, 1};
        // Takes the full bar as 840 units and steps back by half the glow's width of 70. At 5
        // energy the glow starts at 420 - 35 = 385, its middle on 420.
        energyEdge->Style().TranslateX = 8.4f * e * 10 - 35;
        lamp->Style().SetScale(1 + 0.05f * std::sin(9 * t));
        halo->Style().Opacity = 0.65f + 0.25f * std::sin(4 * t);
        // The text is set only when the whole number changes, so most frames leave the label
        // alone: 4.2 and 4.9 both show 4.
        if (static_cast<int>(e) != shownEnergy) {
            shownEnergy = static_cast<int>(e);
            energyText->SetText(std::to_string(shownEnergy));
        }
        // A cycle of three seconds: fully opaque for the first 0.4, faded out by 1.4, then unseen
        // until the next begins.
        toast->Style().Opacity = std::clamp(1.4f - std::fmod(t, 3.0f), 0.0f, 1.0f);
        // The bubbles pop up once, in the first 0.28 seconds; after that the min holds the easing
        // at its end and only the wobble of 4% is left.
        for (size_t i = 0; i < bubbles.size(); ++i)
            bubbles[i]->Style().SetScale(Kit::EaseOutBack(std::min(1.0f, t / 0.28f)) *
                                         (1 + 0.04f * std::sin(7 * t)));
        stamp->Style().SetScale(0.88f + 0.3f * std::abs(std::sin(t)));
        const int second = static_cast<int>(t);
        if (second != shownSecond) {
            shownSecond = second;
            // Runs from 180 down to 1 and starts over, so 0:00 is never shown. Second 175 leaves
            // 5, which the added zero turns into 0:05; second 180 is back at 3:00.
            const int left = 180 - second % 180;
            timer->SetText(std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") +
                           std::to_string(left % 60));
        }
        // Comes last so that the layout sees this frame's styles and texts. Callers emit or draw
        // after Frame for the same reason.
        panel.Update(dt);
    }

    // Counts the element itself and everything below it, hidden branches included, so the number
    // is the size of the tree and not of what is seen.
    static size_t Count(const Ui::Element& e) {
        size_t n = 1;
        for (const auto& c : e.Children()) n += Count(*c);
        return n;
    }
};

// Made at the first call and kept to the end of the program, so the drawn cases share one context
// and a run of the CPU cases alone never makes one. Callers must check the renderer, which is null
// when no context could be had.
Testing::OffscreenContext& Context() {
    static Testing::OffscreenContext gl(ScreenW, ScreenH);
    return gl;
}

constexpr float Dt = 1.0f / 60;

// Call it after the loop, when the iteration count is final. The passes are averaged over the
// loop: 600 frames with 12 passes give 0.02, and 1 means a layout in each frame. Quads and runs
// are those of the last frame emitted.
void Counters(benchmark::State& state, HudTree& hud, int layoutsBefore, const Ui::DrawStream& out) {
    state.counters["elements"] = static_cast<double>(HudTree::Count(hud.panel.Root()));
    state.counters["layouts/frame"] = static_cast<double>(hud.panel.LayoutPasses() - layoutsBefore) /
                                      static_cast<double>(state.iterations());
    state.counters["quads"] = static_cast<double>(out.QuadCount());
    state.counters["runs"] = static_cast<double>(out.Commands.size());
}

void BM_HudKitFrameCpu(benchmark::State& state) {
    HudTree hud(Ui::FreeTypeText::Shared());
    Ui::DrawStream out;
    // The first layout and the first quads are done before timing, so the loop measures a HUD that
    // is already running.
    hud.Frame(Dt);
    hud.panel.Emit(out);
    // Read after the warm-up, which keeps the first layout out of the average.
    const int layouts = hud.panel.LayoutPasses();
    for (auto _ : state) {
        hud.Frame(Dt);
        hud.panel.Emit(out);
        benchmark::DoNotOptimize(out.Vertices.data());
    }
    Counters(state, hud, layouts, out);
}
BENCHMARK(BM_HudKitFrameCpu)->Unit(benchmark::kMillisecond);

// The flying shell in hand and the tower labels following moving towers: every frame lays out.
void BM_HudKitFrameCpuRelayout(benchmark::State& state) {
    HudTree hud(Ui::FreeTypeText::Shared(), "uchiage");
    Ui::DrawStream out;
    hud.Frame(Dt);
    const int layouts = hud.panel.LayoutPasses();
    for (auto _ : state) {
        // Before Frame, whose update then lays the moved labels out. The shift swings by up to 8
        // units either way, following the time of the frame before.
        hud.Place(8 * std::sin(20 * hud.t));
        hud.Frame(Dt);
        hud.panel.Emit(out);
        benchmark::DoNotOptimize(out.Vertices.data());
    }
    Counters(state, hud, layouts, out);
}
BENCHMARK(BM_HudKitFrameCpuRelayout)->Unit(benchmark::kMillisecond);

// Drawn through the renderer; one pixel read back so that the frame has really been drawn.
void BM_HudKitFrameDrawn(benchmark::State& state) {
    auto& gl = Context();
    // Without a context the case reports why and leaves before a tree is built.
    if (!gl.renderer) {
        state.SkipWithError(("no GL ES 3.0 context: " + gl.why).c_str());
        return;
    }
    HudTree hud(Ui::FreeTypeText::Shared());
    hud.Frame(Dt);
    // An untimed draw, so that the uploads of a first frame fall outside the loop.
    hud.panel.Draw(*gl.renderer);
    for (auto _ : state) {
        hud.Frame(Dt);
        // An empty pass with the background colour comes first; the panel then draws over it in a
        // call of its own.
        gl.renderer->Begin(Engine::Affine2::Identity(), ScreenW, ScreenH, Color{0.1f, 0.1f, 0.2f, 1});
        gl.renderer->End();
        hud.panel.Draw(*gl.renderer);
        benchmark::DoNotOptimize(gl.renderer->ReadPixels(0, 0, 1, 1));
    }
    // The renderer's numbers for the last frame only, not averages.
    state.counters["draw calls"] = gl.renderer->LastFrame().DrawCalls;
    state.counters["quads"] = gl.renderer->LastFrame().Quads;
    state.counters["uploads"] = gl.renderer->LastFrame().Uploads;
}
// Waiting for the graphics side uses little CPU time, so the wall clock is what has to be
// measured.
BENCHMARK(BM_HudKitFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the tree and its first frame with a text engine and an art kit of its own: every
// glyph rasterised, every picture painted and uploaded.
void BM_HudKitFirstFrame(benchmark::State& state) {
    auto& gl = Context();
    int uploads = 0, calls = 0;
    for (auto _ : state) {
        // A new text engine each time, where the other cases take the shared one with glyphs it
        // may already hold. The tree is also torn down inside the loop, so its destruction is part
        // of the time.
        HudTree hud(std::make_shared<Ui::FreeTypeText>());
        hud.Frame(Dt);
        // With no renderer the case still runs, but measures only the building, the layout and the
        // quads; uploads and draw calls then stay at 0.
        if (gl.renderer) {
            hud.panel.Draw(*gl.renderer);
            benchmark::DoNotOptimize(gl.renderer->ReadPixels(0, 0, 1, 1));
            uploads = gl.renderer->LastFrame().Uploads;
            calls = gl.renderer->LastFrame().DrawCalls;
        } else {
            Ui::DrawStream out;
            hud.panel.Emit(out);
        }
    }
    state.counters["uploads"] = uploads;
    state.counters["draw calls"] = calls;
}
// The count is fixed at ten because one iteration builds everything anew; the counters show the
// last of them.
BENCHMARK(BM_HudKitFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
