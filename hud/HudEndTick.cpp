// The end-of-match screen's start, its timeline frame by frame, the skip a press asks for and its
// end.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {
namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Linear blend of all four channels, alpha included: k = 0 gives from, k = 1 gives to. k is not
// clamped, so callers keep it between 0 and 1.
Color Toward(Color from, Color to, float k) {
    return {from.r + k * (to.r - from.r), from.g + k * (to.g - from.g), from.b + k * (to.b - from.b),
            from.a + k * (to.a - from.a)};
}

// 1 for a win, -1 for a loss, 0 otherwise, read from the title's first word.
int Outcome(std::string_view title) {
    const size_t a = title.find_first_not_of(" \t\r\n");
    std::string low = a == std::string_view::npos ? std::string() : std::string(title.substr(a));
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // rfind with position 0 can match only at the start, so this is a prefix test. "  Victory!"
    // gives 1 and "Lost" gives -1, while a draw's title or an empty one falls through to 0.
    auto starts = [&](std::string_view w) { return low.rfind(w, 0) == 0; };
    if (starts("vict") || starts("win")) return 1;
    if (starts("defeat") || starts("los")) return -1;
    return 0;
}

} // namespace

// When lantern i lights, in seconds of endT: 1.25, 1.75 and 2.25 for the three.
float Hud::LanternAt(int i) {
    return 1.25f + 0.5f * static_cast<float>(i);
}

// The moment the last lantern due has had 0.35 s to flare: 2.25 + 0.35 = 2.6 for three lanterns,
// 1.1 for none. TickEnd holds the rewards back by it, and SkipEnd jumps to it.
float Hud::LanternsDone() const {
    return endScreen.endLit <= 0 ? 1.1f : LanternAt(endScreen.endLit - 1) + 0.35f;
}

// The earliest endT for the button. Three lanterns give 2.25 + 0.85 = 3.1; one gives 2.1, raised
// to 2.4. The answer moves when a reward arrives or is shown, so TickEnd asks again each frame
// until the button is up.
float Hud::ButtonAt() const {
    const End& e = endScreen;
    float m = e.endLit <= 0 ? 1.6f : LanternAt(e.endLit - 1) + 0.35f + 0.5f;
    m = std::max(m, 2.4f);
    // The button never waits for a reward that has not come.
    if (!e.extraArrived) return m;
    // A reward that came but is not on screen yet holds the button to 4.5 s or later. Once shown,
    // its own start time counts: shown at 2.9, it frees the button at 3.5, or at 4.1 with a chest.
    if (!e.endRewardsShown) return std::max(m, 4.5f);
    return std::max(m, e.endRewardsAt + (e.extraChest ? 1.2f : 0.6f));
}

// Puts every part of the screen back to its first frame; TickEnd then plays it. The arrived reward
// is not reset here but in HideEnd, so one that came before this call still counts.
void Hud::ShowEnd(std::string title, Color color, std::string score, std::string reason, int crownsWon) {
    End& e = endScreen;
    // Must come before the title is moved into its label below.
    e.endOutcome = Outcome(title);
    e.endShown = true;
    e.endQuiet = e.endCaptainCue = e.endTitleHit = e.endButtonShown = e.endRewardsShown = e.endChestShown =
        false;
    e.endT = 0;
    banners.stampT = -1;
    banners.clothT = -1;
    banners.stampLayer->SetHidden(true);
    banners.clothLayer->SetHidden(true);

    e.endTitle->SetText(std::move(title));
    e.endTitle->Style().TextColor = Toward(Cream, color, 0.22f);
    SetClothPicture(*e.endTitleCloth, art->Ui(e.endOutcome == 1 ? "hud-banner-red" : "hud-banner-indigo"),
                    e.endOutcome == 1);
    e.endTitleBox->Style().Opacity = 0;

    e.endScore->SetText(std::move(score));
    e.endReason->SetText(std::move(reason));
    e.endScore->Style().Opacity = 0;
    e.endReason->Style().Opacity = 0;

    // A negative count means no lanterns at all and hides the rope, while 0 shows three unlit
    // ones. More than 3 is cut to 3, the number TickEnd walks through.
    e.endLit = crownsWon < 0 ? 0 : std::min(crownsWon, 3);
    e.ropeRow->SetHidden(crownsWon < 0);
    for (EndLantern& l : e.endLanterns) {
        l.lit = false;
        l.litT = 0;
        // The unlit picture and the glow are read here, so SetLanterns has to come before ShowEnd
        // to affect them.
        l.pic->Style().BackgroundImage = Ui::Image::Of(frame.ownUnlit);
        l.halo->Style().ImageTint = {frame.ownGlow.r, 0.95f * frame.ownGlow.g, 0.9f * frame.ownGlow.b, 0.9f};
        l.halo->Style().Opacity = 0;
        l.box->Style().SetScale(1);
    }

    ShowRewards(false);
    e.againButton->SetHidden(true);
    // Disabled as well as hidden, so the button takes no press before TickEnd brings it in.
    e.againButton->SetEnabled(false);
    e.againButton->Style().Opacity = 0;

    // The captain as tall as the screen leaves room for, within its clip's size.
    const float h = LaidOut() ? frame.root->Layout().h : std::nanf("");
    // With no usable layout the clip's full height is taken. Otherwise 1010 units are kept for the
    // rest: a screen of 1300 would leave 290, which is raised to 420.
    const float height = std::isnan(h) || h < 100 ? static_cast<float>(ClipH)
                                                  : std::clamp(h - 1010, 420.0f, static_cast<float>(ClipH));
    const float width = height * static_cast<float>(ClipW) / static_cast<float>(ClipH);
    e.captainBox->Style().Width = width;
    e.captainBox->Style().Height = height;
    // Moves the box left by half its width, so that its middle sits where its left edge would.
    e.captainBox->Style().Margin.Left = -width / 2;
    e.endHead->Style().Height = height + HeadTop;
    e.endGlow->Style().Top = 0.45f * height + 210 - 650;
    e.captainBox->Style().Opacity = 0;

    PlayCaptain(e.endOutcome == 1 ? "cheer" : e.endOutcome == -1 ? "slump" : "");

    // Transparent before it is unhidden, so it does not flash at full strength before TickEnd
    // fades it in.
    e.end->Style().Opacity = 0;
    e.end->SetHidden(false);
}

// Most poses are computed from endT alone, so SkipEnd can jump ahead by changing that one number.
// What may happen only once, such as a cue, is guarded by a flag and tested with >=, as a frame
// can step past the exact moment.
void Hud::TickEnd(float dt) {
    End& e = endScreen;
    if (!e.endShown) return;
    e.endT += dt;
    const float t = e.endT;

    // The end screen fades in over 0.35 s while the top bar and hand panel fade out by the same
    // amount.
    const float h = Clamp01(t / 0.35f);
    e.end->Style().Opacity = h;
    frame.top->Style().Opacity = 1 - h;
    frame.bottom->Style().Opacity = 1 - h;

    // The title drops in on its cloth and settles; it never leaves.
    const float title = t - 0.3f;
    if (title >= 0) {
        const ClothPose p = ClothMotion(title, 0, 520);
        e.endTitleBox->Style().SetTranslate(0, p.y);
        e.endTitleBox->Style().Opacity = p.op;
        e.endTitleCloth->Style().Scale = {p.sx, p.sy};
        e.endTitleCloth->Style().Rotate = p.rot;
        if (!e.endTitleHit && title >= ClothFall) {
            e.endTitleHit = true;
            Raise("slam");
        }
    }

    // The captain rises from below; the still breathes, the video does not.
    const float p = t < 0.1f ? 1 : 1 - std::min((t - 0.1f) / 0.55f, 1.0f);
    const float u = 1 - p * p;
    Ui::Style& cs = e.captainBox->Style();
    cs.SetTranslate(0, 90 * (1 - u));
    cs.Opacity = u;
    cs.Scale = {1, clip.endClipShown ? 1 : 1 + 0.012f * std::sin(2.4f * t)};
    e.endGlow->Style().Opacity = (0.85f + 0.15f * std::sin(1.8f * t)) * u;
    if (!e.endCaptainCue && t >= 0.45f) {
        e.endCaptainCue = true;
        if (e.endOutcome == 1) Raise("cheer");
        if (e.endOutcome == -1) Raise("slump");
    }
    TickCaptainClip();

    // The lanterns swing on the rope and light one by one.
    bool litNow = false;
    for (int i = 0; i < 3; ++i) {
        EndLantern& l = e.endLanterns[static_cast<size_t>(i)];
        // The phase step of 1.9 per lantern keeps the three from swinging in unison.
        float k = 2.2f * std::sin(1.7f * t + 1.9f * static_cast<float>(i));
        if (!l.lit && i < e.endLit && t >= LanternAt(i)) {
            l.lit = true;
            l.litT = 0;
            l.pic->Style().BackgroundImage = Ui::Image::Of(frame.ownLit);
            // After a skip every lantern due lights at once, with one cue.
            if (!(litNow && e.endQuiet)) Raise("lantern");
            // The sparks need the lantern's place on the panel. Without a layout they are left
            // out, but the lantern still lights.
            if (LaidOut() && l.pic->HasLayout()) {
                const Rect r = l.pic->PanelBox();
                Burst({r.x + r.w / 2, r.y + r.h / 2}, 7, Warm, 900);
            }
            litNow = true;
        }
        float c = 1;
        if (l.lit) {
            // litT is the lantern's own age, so the flare plays in full even after a skip. The
            // halo reaches full strength in 0.2 s, and the extra swing and the scale, which starts
            // near 1.22, die away.
            l.litT += dt;
            l.halo->Style().Opacity =
                (0.8f + 0.12f * std::sin(3 * t + static_cast<float>(i))) * std::min(5 * l.litT, 1.0f);
            k += 7 * std::exp(-4 * l.litT) * std::sin(11 * l.litT);
            c = 1 + 0.22f * std::exp(-7 * l.litT) * std::cos(16 * l.litT);
        }
        l.box->Style().Rotate = k;
        l.box->Style().SetScale(c);
    }
    if (litNow) e.endQuiet = false;

    const float q = Clamp01((t - 0.9f) / 0.4f);
    for (auto* label : {e.endScore.get(), e.endReason.get()}) {
        label->Style().Opacity = q;
        label->Style().SetTranslate(0, 20 * (1 - q));
    }

    // With two lanterns due the rewards start no earlier than 2.1 + 0.3 = 2.4 s. The button is not
    // asked about, so a late reward still appears after it.
    if (e.extraArrived && !e.endRewardsShown && t >= std::max(LanternsDone() + 0.3f, e.extraAtT + 0.05f)) {
        e.endRewardsShown = true;
        e.endChestShown = false;
        e.endRewardsAt = t;
        ShowRewards(true);
        Raise("drum");
    }
    if (e.endRewardsShown) TickRewards(dt);

    // Tested after the rewards step, so that ButtonAt already knows of a reward that started in
    // this frame.
    if (!e.endButtonShown && t >= ButtonAt()) {
        e.endButtonShown = true;
        e.endButtonAt = t;
        e.againButton->SetHidden(false);
        e.againButton->SetEnabled(true);
    }
    if (e.endButtonShown) {
        const float b = Clamp01((t - e.endButtonAt) / 0.3f);
        e.againButton->Style().Opacity = b;
        e.againButton->Style().SetTranslate(0, 30 * (1 - b));
    }
}

// Works in two stages: a press before the lanterns are done finishes them, a later one brings the
// button near. It moves only the clock and leaves the work to the next TickEnd.
void Hud::SkipEnd() {
    End& e = endScreen;
    if (!e.endShown || e.endButtonShown) return;
    if (e.endT < LanternsDone()) {
        // Title, captain and every lantern due complete on the next frame, with one lantern cue.
        e.endT = LanternsDone();
        e.endQuiet = true;
    } else {
        // max keeps the clock from running back. With a reward waiting, ButtonAt is at least 4.5,
        // so the jump goes to about 4.45; once the reward shows, ButtonAt moves on and the reward
        // gets its time before the button.
        e.endT = std::max(e.endT, ButtonAt() - 0.05f);
    }
}

void Hud::HideEnd() {
    End& e = endScreen;
    e.end->SetHidden(true);
    e.endShown = false;
    // The reward is forgotten here so that the next match's end does not start with this one's.
    e.extraArrived = false;
    e.extraText.clear();
    e.extraChest = nullptr;
    e.endExtra->SetText("");
    e.passDelta = 0;
    e.passGroup->SetHidden(true);
    e.passNote->SetText("");
    ShowRewards(false);
    StopCaptain();
    // TickEnd faded both to 0 and does nothing once endShown is false, so they have to be restored
    // here.
    frame.top->Style().Opacity = 1;
    frame.bottom->Style().Opacity = 1;
}

} // namespace Quildor::Arena
