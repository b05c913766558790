// The home kit's instance makers: draws of the home generator, glows, wobbles, painted signs, the
// full page with its title strip, the sheet popup, and the mote pools.
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

// The height of a box w wide showing a sprite whole, or `fallback` without the sprite.
float HeightFor(const SpritePtr& s, float w, float fallback) {
    // A missing or zero-width sprite has no ratio to work with, so the fallback is returned before
    // the division. For a 600 wide box and a 300 by 120 sprite the height is 600 * 120 / 300 =
    // 240.
    if (!s || s->TexelRect().w <= 0) return fallback;
    return w * s->TexelRect().h / s->TexelRect().w;
}

} // namespace

float Home::Rand(float a, float b) {
    // Stretches one draw over the range: Rand(2, 6) with a draw of 0.25 gives 2 + 4 * 0.25 = 3.
    return a + (b - a) * rng.Next();
}

bool Home::Chance(float p) {
    // Takes one draw from the same generator as Rand, so adding or removing a call shifts the
    // results of the later ones.
    return rng.Next() < p;
}

Home::ElementPtr Home::Glow(Element& parent, float x, float y, float size, Color c, float opacity) {
    ElementPtr g = Pic(kit.Soft, size, size);
    // x and y name the middle of the glow, so half its size comes off each: a 300 glow at 540, 92
    // is placed at 390, -58.
    At(*g, x - size / 2, y - size / 2);
    g->Style().ImageTint = c;
    g->Style().Opacity = opacity;
    parent.Add(g);
    return g;
}

// Puts the element on the shared wobble list and hands back its entry, so the caller can set the
// amplitudes. Set them at once, before the next Wob call, as the callers here do.
Home::Wobble& Home::Wob(ElementPtr e, float speed, float phase) {
    Wobble& w = wobbles.emplace_back();
    w.el = std::move(e);
    w.speed = speed;
    w.phase = phase;
    return w;
}

void Home::StepWobble(const Wobble& w, float t) {
    // The pose is worked out afresh from w and t, so nothing adds up from frame to frame. A
    // channel the pose leaves empty keeps the style it already has, which lets a glow pulse
    // without losing its rotation.
    const WobblePose pose = Pose(w, t);
    if (pose.rotation) w.el->Style().Rotate = Deg(*pose.rotation);
    if (pose.opacity) w.el->Style().Opacity = *pose.opacity;
}

Home::ElementPtr Home::Sign(Element& stage, std::string text, float x, float top, float w,
                            std::function<void()> onClick) {
    const SpritePtr board = kit.Ui("stall-sign");
    auto sign = Make<Element>();
    Style& s = sign->Style();
    s.Position = Position::Absolute;
    // x is the middle of the sign, while top is its upper edge.
    s.Left = x - w / 2;
    s.Top = top;
    s.Width = w;
    s.Height = HeightFor(board, w, w / 2);
    if (board) {
        s.BackgroundImage = Image::Of(board);
    } else {
        s.BackgroundColor = {0.22f, 0.10f, 0.06f, 0.95f};
        s.SetRadius(14);
    }
    // The turning point is the middle of the top edge, so the sway added below swings the sign
    // like a hanging board.
    Pivot(*sign, 50, 0);

    LabelPtr label = Hud::Text(std::move(text), 26, Cloth);
    Style& ls = label->Style();
    ls.Position = Position::Absolute;
    ls.Left = Pct(6);
    ls.Right = Pct(6);
    // On the painted board the words start 40 percent down; the plain plate has no picture to keep
    // clear of, so they get nearly its whole height.
    ls.Top = Pct(board ? 40 : 6);
    ls.Bottom = Pct(5);
    sign->Add(label);

    // An empty function means the sign is only decoration; it then gives up picking so that it
    // does not catch presses.
    if (onClick) {
        sign->OnClick(std::move(onClick));
    } else {
        sign->SetPicking(false);
    }
    stage.Add(sign);
    // The phase comes from the place: signs at x 200 and 700 start at 2 and 7, so neighbours do
    // not swing in step.
    Wob(sign, 0.9f, x * 0.01f).rotAmp = 1.2f;
    return sign;
}

// Sets up the scroller and adds an empty column for the caller to fill from top to bottom. It does
// not clear what the content already holds.
Home::ElementPtr Home::Page() {
    Style& cs = content->Style();
    cs.Padding.Left = 0;
    cs.Padding.Right = 0;
    cs.Padding.Top = 8;
    content->VerticalScroller = ScrollerVisibility::Hidden;
    auto column = Make<Element>();
    column->Name = "page";
    Style& s = column->Style();
    s.Width = PageW;
    s.AlignItems = Align::Center;
    s.Padding.Bottom = 40;
    content->Add(column);
    return column;
}

void Home::TitleStrip(Element& page, std::string title, std::string line) {
    auto strip = Make<Element>();
    strip->Name = "title-strip";
    Style& s = strip->Style();
    s.Width = 1040;
    s.Height = 168;
    s.JustifyContent = Justify::Center;
    // The back arrow is placed absolutely and spans 30 to 130, so the padding of 150 keeps the
    // title and the line clear of it.
    s.Padding.Left = 150;
    s.Padding.Right = 40;
    if (SpritePtr paper = kit.Ui("washi-strip")) {
        s.BackgroundImage = Image::Of(paper);
        s.BackgroundScale = ImageScale::Cover;
    } else {
        s.BackgroundColor = Cloth;
        s.SetRadius(12);
    }

    LabelPtr heading = Ink(std::move(title), 54, InkColor, true);
    heading->Style().TextAnchor = TextAnchor::MiddleLeft;
    strip->Add(heading);
    LabelPtr under = Ink(std::move(line), 28, Faded, true);
    under->Style().TextAnchor = TextAnchor::MiddleLeft;
    under->Style().WhiteSpace = WhiteSpace::Normal;
    strip->Add(under);

    LabelPtr back = Ink("‹", 96, InkColor, true);
    back->Name = "back";
    Style& bs = back->Style();
    bs.Position = Position::Absolute;
    bs.Left = 30;
    bs.Top = 6;
    bs.Width = 100;
    bs.Height = 150;
    back->SetPicking(true);
    back->OnClick([this] {
        // The tab and the selection are reset before Redraw, so the new drawing already starts
        // from them.
        tab = 0;
        selected.reset();
        Redraw();
    });
    strip->Add(back);
    page.Add(strip);
}

void Home::Sheet(SpritePtr pic, std::string title, std::string detail, std::string action,
                 std::function<void()> onAction, std::optional<std::string> note) {
    // The popup is shared with the menu: whatever it held is dropped first, so the two never
    // stack.
    popup->Clear();
    auto column = Make<Element>();
    column->Name = "sheet";
    column->SetPicking(false);
    column->Style().Width = 900;
    column->Style().AlignItems = Align::Center;

    auto picture = Make<Element>();
    picture->SetPicking(false);
    picture->Style().Width = 440;
    picture->Style().Height = 420;
    ElementPtr glow = Pic(kit.Soft, 760, 760);
    // Centres the 760 glow on the 440 by 420 picture: (440 - 760) / 2 = -160 and (420 - 760) / 2 =
    // -170. It is added before the picture so that it lies behind it.
    At(*glow, -160, -170);
    glow->Style().ImageTint = LanternLight;
    glow->Style().Opacity = 0.55f;
    picture->Add(glow);
    ElementPtr shown = Pic(std::move(pic), 440, 420);
    At(*shown, 0, 0);
    picture->Add(shown);
    column->Add(picture);

    const SpritePtr paper = kit.Ui("stall-tag");
    auto tag = Make<Element>();
    tag->Name = "sheet-tag";
    Style& ts = tag->Style();
    ts.Width = 600;
    ts.Height = HeightFor(paper, 600, 240);
    ts.Margin.Top = paper ? -70.0f : 10.0f; // with its picture the tag tucks under the picture
    ts.Rotate = Deg(-2);
    if (paper) {
        ts.BackgroundImage = Image::Of(paper);
    } else {
        ts.BackgroundColor = {0.95f, 0.88f, 0.72f, 1};
        ts.SetRadius(14);
    }
    auto writing = Make<Element>();
    writing->SetPicking(false);
    Style& ws = writing->Style();
    ws.Position = Position::Absolute;
    ws.Left = Pct(8);
    ws.Right = Pct(8);
    ws.Top = Pct(paper ? 42 : 6);
    ws.Bottom = Pct(6);
    ws.JustifyContent = Justify::Center;
    ws.AlignItems = Align::Center;
    LabelPtr heading = Ink(std::move(title), 40, InkColor, true);
    heading->Style().WhiteSpace = WhiteSpace::Normal;
    writing->Add(heading);
    LabelPtr detailLine = Ink(std::move(detail), 32, Vermilion, true);
    detailLine->Style().Margin.Top = 8;
    detailLine->Style().WhiteSpace = WhiteSpace::Normal;
    writing->Add(detailLine);
    tag->Add(writing);
    column->Add(tag);

    // The sheet does not close itself when the action is pressed; an action that should close it
    // calls CloseSheet, as the update and premium sheets do.
    ButtonPtr go = Hud::MenuButton(std::move(action), Hud::EnergyColor, std::move(onAction));
    go->Name = "sheet-action";
    go->Style().Margin.Top = 30;
    go->Style().Width = 680;
    go->Style().FontSize = 42;
    column->Add(go);

    constexpr Color soft{1, 0.93f, 0.82f, 0.75f};
    if (note) column->Add(Line(std::move(*note), 28, soft, 4));

    auto notNow = Make<Button>("Not now", [this] { CloseSheet(); });
    notNow->Name = "sheet-close";
    Style& ns = notNow->Style();
    ns.BackgroundColor = Color::Clear();
    ns.SetBorderWidth(0);
    ns.TextColor = soft;
    ns.FontSize = 32;
    ns.Margin.Top = 12;
    ns.Padding = {Length(40), Length(16), Length(40), Length(16)};
    column->Add(notNow);

    popup->Add(column);
    popup->SetHidden(false);
}

void Home::CloseSheet() {
    // Only hides the popup. Its elements stay until the next Clear, so a button's handler can call
    // this and go on using what it captured.
    popup->SetHidden(true);
}

void Home::SpawnMote(Element* layer, std::vector<Mote>& list, Vec2 pos, Vec2 vel, float life, float size,
                     Color c, float gravity) {
    if (!layer) return;
    Mote* m = nullptr;
    // Spent motes are reused first, so the layer gains an element only when every mote in the list
    // is still alive.
    for (Mote& candidate : list) {
        if (candidate.life <= 0) {
            m = &candidate;
            break;
        }
    }
    if (!m) {
        // At the cap the new mote is dropped; the living ones are not cut short.
        if (list.size() >= MaxMotes) return;
        ElementPtr el = Pic(kit.Soft, 1, 1);
        At(*el, 0, 0);
        layer->Add(el);
        m = &list.emplace_back();
        m->el = std::move(el);
    }
    m->pos = pos;
    m->vel = vel;
    m->life = life;
    // Keeps the starting life next to the one that runs down.
    m->max = life;
    m->size = size;
    m->gravity = gravity;
    Style& s = m->el->Style();
    s.Width = size;
    s.Height = size;
    s.ImageTint = c;
    // A reused mote still sits where its last life ended, so it stays clear until UpdateMotes has
    // set its place and opacity.
    s.Opacity = 0;
    m->el->SetHidden(false);
}

void Home::UpdateMotes(std::vector<Mote>& list, float dt) {
    for (Mote& m : list) {
        if (m.life <= 0) continue;
        // No opacity means the mote has ended. Its element is hidden, not removed, and waits for
        // SpawnMote to take it again.
        const std::optional<float> opacity = AdvanceMote(m, dt);
        if (!opacity) {
            m.el->SetHidden(true);
            continue;
        }
        Style& s = m.el->Style();
        s.Opacity = *opacity;
        // pos is the middle of the mote, so half its size comes off before the element is moved.
        s.SetTranslate(m.pos.x - m.size / 2, m.pos.y - m.size / 2);
    }
}

} // namespace Quildor::Arena
