// The festival stall of the Chests and Shop tabs: the scene that fills the content area, the stall
// with its board, title and lanterns, paper tags, the mote layer, and the stall's animation, which
// also steps every wobble and chest slot.
#include <cmath>

#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

// Builds the stall that a tab fills with goods, and keeps it moving. The Shop tab calls Scene for
// the outer frame and Stall for the board, hangs its pieces on that board with the help of Tag,
// and ends with FinishStall, whose layer receives the motes. Moving pieces are registered as
// wobbles while they are built; AnimateStall later steps them from one running time, shared
// through the stall state. Redraw empties those lists whenever the content is replaced.
float RatioOf(const SpritePtr& s) {
    return s && s->TexelRect().w > 0 ? s->TexelRect().h / s->TexelRect().w : 0.0f;
}

} // namespace

Home::ElementPtr Home::Scene() {
    auto scene = Make<Element>();
    scene->Name = "scene";
    Style& s = scene->Style();
    s.AlignItems = Align::Center;
    s.JustifyContent = Justify::End;
    s.Padding.Bottom = 28;
    content->Add(scene);
    stall.scene = scene;
    // Fits at once when the content area already has a size; otherwise FitScene leaves the height
    // alone until it is called again.
    FitScene();
    return scene;
}

void Home::FitScene() {
    if (!stall.scene) return;
    const float h = content->Size().y;
    // Not laid out yet: the next geometry change fits it.
    if (!std::isfinite(h) || h <= 0) return;
    // A minimum and not a fixed height, so a taller stall can still grow past it. A content height
    // of 1500 gives 1498.
    stall.scene->Style().MinHeight = h - 2;
}

// The children are added from back to front: floor light, board, glow, heading, then the lanterns.
// The caller adds the returned board to its scene.
Home::ElementPtr Home::Stall(std::string title) {
    auto board = Make<Element>();
    board->Name = "stall";
    Style& s = board->Style();
    s.Width = StallW;
    s.Height = StallH;
    // The parts sit at fixed coordinates, so the flex layout must not squeeze the board when the
    // area is short.
    s.Shrink = 0;

    ElementPtr floor = Pic(kit.Soft, 1500, 420);
    floor->Style().BackgroundScale = ImageScale::Stretch;
    // Spans -210 to 1290, which puts its middle at 540, halfway between the lanterns at 52 and
    // 1028.
    At(*floor, -210, 1370);
    floor->Style().ImageTint = LanternLight;
    floor->Style().Opacity = 0.28f;
    board->Add(floor);

    ElementPtr plate;
    if (SpritePtr picture = kit.Ui("stall-plate")) {
        plate = Pic(picture, StallW, StallH);
        plate->Style().BackgroundScale = ImageScale::Stretch;
    } else {
        plate = Pic(nullptr, StallW, StallH);
        plate->Style().BackgroundColor = {0.17f, 0.07f, 0.05f, 0.92f};
        plate->Style().SetRadius(26);
    }
    plate->Name = "stall-board";
    At(*plate, 0, 0);
    board->Add(plate);

    Wobble& breath = Wob(Glow(*board, 540, 480, 1000, LanternLight, 0.16f), 0.9f, 0);
    breath.opacity = 0.16f;
    breath.opacityAmp = 0.04f;

    LabelPtr heading = Ink(std::move(title), 76, Cloth, true);
    heading->Name = "stall-title";
    Style& hs = heading->Style();
    hs.Position = Position::Absolute;
    At(*heading, 290, 214);
    hs.Width = 500;
    hs.Height = 180;
    hs.TextShadow = TextShadow{{0, 3}, 8, {0.04f, 0.02f, 0.08f, 0.7f}};
    board->Add(heading);

    const SpritePtr lit = kit.Ui("lantern-on");
    for (float x : {52.0f, 1028.0f}) {
        Wobble& light = Wob(Glow(*board, x, 296, 340, LanternLight, 0.45f), 7.5f, x);
        light.opacity = 0.42f;
        light.opacityAmp = 0.1f;
        light.flicker = true;

        auto hanger = Make<Element>();
        hanger->SetPicking(false);
        Style& hg = hanger->Style();
        hg.Position = Position::Absolute;
        At(*hanger, x - 50, 150);
        hg.Width = 100;
        hg.Height = 216;
        // Turning about the top middle lets cord and lantern swing as one from the point where
        // they hang.
        Pivot(*hanger, 50, 0);
        auto cord = Make<Element>();
        cord->SetPicking(false);
        Style& c = cord->Style();
        c.Position = Position::Absolute;
        At(*cord, 48, 0);
        c.Width = 4;
        c.Height = 70;
        c.BackgroundColor = {0.16f, 0.07f, 0.05f, 1};
        hanger->Add(cord);
        ElementPtr lantern = Pic(lit ? lit : kit.Lantern, 100, 152);
        // Starts at 64, above the cord's end at 70, so the two overlap without a gap, and ends at
        // 216, the height of the hanger.
        At(*lantern, 0, 64);
        hanger->Add(lantern);
        board->Add(hanger);
        Wob(hanger, 1.3f, x * 0.01f).rotAmp = 3.2f;
    }
    return board;
}

Home::ElementPtr Home::Tag(Element& parent, float x, float y, float w, float tilt, LabelPtr& top,
                           LabelPtr& bottom, ElementPtr& gem) {
    const SpritePtr paper = kit.Ui("stall-tag");
    // The height follows the picture's shape, so the paper is not distorted. Without a picture a
    // tag 200 wide is 120 high.
    const float h = paper ? w * RatioOf(paper) : 0.6f * w;
    auto tag = Make<Element>();
    tag->Name = "tag";
    tag->SetPicking(false);
    Style& s = tag->Style();
    s.Position = Position::Absolute;
    s.Width = w;
    s.Height = h;
    // With its picture the tag hangs from the string above its hole; without, from its middle.
    At(*tag, x - w / 2, paper ? y - 0.68f * h : y - h / 2);
    if (paper) {
        s.BackgroundImage = Image::Of(paper);
    } else {
        s.BackgroundColor = {0.95f, 0.88f, 0.72f, 1};
        s.SetRadius(10);
    }
    Pivot(*tag, 50, 0);

    auto writing = Make<Element>();
    writing->SetPicking(false);
    Style& ws = writing->Style();
    ws.Position = Position::Absolute;
    ws.Left = Pct(7);
    ws.Right = Pct(7);
    ws.Top = Pct(paper ? 41 : 6);
    ws.Bottom = Pct(5);
    ws.JustifyContent = Justify::Center;
    ws.AlignItems = Align::Center;
    // top, bottom and gem are handed back for the caller to fill: the texts start empty, and the
    // gem stays hidden until the caller shows it.
    top = Ink("", 26, InkColor, true);
    top->Name = "tag-top";
    writing->Add(top);
    auto row = Make<Element>();
    row->SetPicking(false);
    row->Style().Direction = FlexDirection::Row;
    row->Style().AlignItems = Align::Center;
    bottom = Ink("", 28, Vermilion, true);
    bottom->Name = "tag-bottom";
    row->Add(bottom);
    gem = Pic(kit.Ui("gem"), 32, 32);
    gem->Style().Position = Position::Relative;
    gem->Style().Margin.Left = 4;
    gem->SetHidden(true);
    row->Add(gem);
    writing->Add(row);
    tag->Add(writing);

    parent.Add(tag);
    // Drawn in two statements, because C++ does not fix the order in which the arguments of one
    // call are evaluated.
    const float speed = 1 + 0.5f * rng.Next();
    const float phase = 6 * rng.Next();
    Wobble& swing = Wob(tag, speed, phase);
    // The tag swings about its tilt and not about zero: -2.5 with an amplitude of 1.4 runs from
    // -3.9 to -1.1.
    swing.rot = tilt;
    swing.rotAmp = 1.4f;
    return tag;
}

// Call it after the other children are in place, so that the motes are drawn over them. Until it
// has run, AnimateStall spawns no embers or sparkles.
void Home::FinishStall(Element& stage) {
    auto layer = Make<Element>();
    layer->Name = "motes";
    Hud::Fill(*layer);
    layer->SetPicking(false);
    stall.moteLayer = layer;
    stage.Add(layer);
}

void Home::AnimateStall(float dt) {
    stall.stallT += dt;
    for (const Wobble& w : wobbles) StepWobble(w, stall.stallT);
    for (SlotView& s : chests.slots) AnimateChest(s, dt);
    if (stall.moteLayer) {
        // Every draw is taken in the order the values are listed.
        stall.emberT -= dt;
        // The timer is assigned afresh below, not added to, so a long frame gives one ember and
        // not a burst. The next follows in 0.3 to 0.7 s.
        if (stall.emberT <= 0) {
            stall.emberT = 0.3f + 0.4f * rng.Next();
            const float x = 110 + 860 * rng.Next();
            const float y = 520 + 930 * rng.Next();
            const float vx = 16 * rng.Next() - 8;
            const float vy = -(25 + 25 * rng.Next());
            const float life = 2.5f + 2 * rng.Next();
            const float size = 8 + 7 * rng.Next();
            SpawnMote(stall.moteLayer.get(), stall.motes, {x, y}, {vx, vy}, life, size, {1, 0.72f, 0.38f, 1});
        }
        stall.sparkleT -= dt;
        // With no spots the timer just keeps running down, so the first spot added gets a sparkle
        // at the next step.
        if (stall.sparkleT <= 0 && !stall.sparkleSpots.empty()) {
            stall.sparkleT = 0.25f + 0.35f * rng.Next();
            const auto count = static_cast<int>(stall.sparkleSpots.size());
            const auto [sx, sy, spread, kind] =
                stall.sparkleSpots[static_cast<std::size_t>(rng.Range(0, count))];
            // For a spread of 200 the sparkle lands up to 60 to either side of the spot, and from
            // 50 above to 40 below it.
            const float x = sx + spread * (0.6f * rng.Next() - 0.3f);
            const float y = sy + spread * (0.45f * rng.Next() - 0.25f);
            const float vy = -(8 + 12 * rng.Next());
            const float life = 0.6f + 0.4f * rng.Next();
            const float size = 14 + 12 * rng.Next();
            const Color c = kind > 0 ? Color{0.75f, 0.95f, 1, 1} : Color{1, 0.9f, 0.55f, 1};
            SpawnMote(stall.moteLayer.get(), stall.motes, {x, y}, {0, vy}, life, size, c);
        }
    }
    UpdateMotes(stall.motes, dt);
}

} // namespace Quildor::Arena
