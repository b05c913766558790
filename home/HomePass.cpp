// The season pass page: the season's state, stamps and tier progress with the buttons to take
// rewards and open the premium track, the weekly stamp rally, and the lantern path of every tier
// with its free and premium reward plates.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"
#include "render/Looks.h"
#include "sound/Sound.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

constexpr int64_t DayMs = 86'400'000;
constexpr Color Muted{0.3f, 0.2f, 0.25f, 1};
constexpr Color Soft{1, 0.9f, 0.76f, 1};

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Whole days from now until end, rounded up; 0 or below once it has passed. Any two times the
// service sends give a number: the difference is taken only when it is positive.
int64_t DaysUntil(int64_t nowMs, int64_t endMs) {
    // The past side drops the part day: an end 36 hours ago gives -1, one 5 hours ago gives 0.
    if (endMs <= nowMs) return -((static_cast<uint64_t>(nowMs) - static_cast<uint64_t>(endMs)) / DayMs);
    // Subtracting as unsigned keeps far apart times from overflowing a signed number.
    const uint64_t diff = static_cast<uint64_t>(endMs) - static_cast<uint64_t>(nowMs);
    // Any part of a day counts as a whole one: 2.5 days left give 3, exactly 2 give 2, and one
    // millisecond gives 1.
    return static_cast<int64_t>(diff / DayMs + (diff % DayMs != 0 ? 1 : 0));
}

std::string Join(const std::vector<std::string>& parts, std::string_view with) {
    std::string out;
    for (const std::string& p : parts) {
        // The separator goes in only once there is text before it, so empty parts at the front
        // leave none behind: "a" and "b" with " + " give "a + b".
        if (!out.empty()) out += with;
        out += p;
    }
    return out;
}

// An element placed in its parent's flow, though the kit's pictures are placed absolutely.
Engine::Ui::ElementPtr InFlow(Engine::Ui::ElementPtr e) {
    e->Style().Position = Position::Relative;
    return e;
}

} // namespace

void Home::OpenPass() {
    // Zero or more asks LanternPath to scroll to its focus row, and -1 means no request. It is set
    // before Redraw; if no pass is held yet, the page stops before the path and the request waits
    // for the drawing after the reply.
    scrollToTier = 0;
    tab = PassTab;
    Redraw();
    // The page is first drawn from what is already held, then again when the reply comes, but only
    // if the player is still on this tab. A failed reply leaves the page as it is and shows the
    // error.
    api.Pass(Guard([this](std::optional<PassView> v) {
        if (!v)
            Toast(api.Error().value_or(""));
        else if (tab == PassTab)
            Redraw();
    }));
}

// Draws the page from the pass now held, top to bottom. The season's name comes from the pass,
// else from the profile, else it is a general phrase, so the title has words even before the first
// reply.
void Home::MatsuriPass(const ProfileView& p) {
    ElementPtr page = Page();
    const std::optional<PassView>& v = api.PassNow();
    std::string season = "This season";
    if (v && !v->name.empty())
        season = v->name;
    else if (p.pass && !p.pass->name.empty())
        season = p.pass->name;
    // Everything further down reads the pass, so without one the page ends at a waiting line.
    if (!v) {
        TitleStrip(*page, "Roreduv Ador", season);
        page->Add(Line("Unrolling the pass…", 34, Cloth, 60));
        return;
    }
    std::string line;
    // The week and the days left make sense only while the season runs. Otherwise the start time
    // tells a season to come from one that is over, measured by the time sent with the pass and
    // not by the device's clock.
    if (v->running)
        line = season + " · week " + std::to_string(v->week) + " of " + std::to_string(v->weeks) + " · " +
               DaysLeft(v->now, v->endsAt);
    else
        line = season + (v->now < v->startsAt ? " · starts soon" : " · the season is over");
    TitleStrip(*page, "Roreduv Ador", std::move(line));
    StampProgress(*page, *v);
    RallyCard(*page, *v);
    LanternPath(*page, *v);
    page->Add(Line("Stamps come only from online matches; they cannot be bought.", 26,
                   {1, 0.93f, 0.82f, 0.6f}, 30));
}

std::string Home::DaysLeft(int64_t nowMs, int64_t endMs) {
    // Part days are rounded up, so 36 hours before the end the text says "2 days left".
    const int64_t d = DaysUntil(nowMs, endMs);
    if (d <= 0) return "ends today";
    if (d == 1) return "1 day left";
    return std::to_string(d) + " days left";
}

float Home::StampFraction(const PassView& v) {
    // At the last tier the bar is full, whatever the stamp count says.
    if (v.tier >= v.tiers) return 1;
    // The service always sends a positive count; without one there is no progress to show.
    if (v.stampsPerTier <= 0) return 0;
    // Both numbers are widened before the product so that it cannot overflow an int. With 340
    // stamps, tier 3 and 100 a tier, 340 - 300 = 40 stamps count toward the next one.
    const int64_t into = int64_t{v.stamps} - int64_t{v.tier} * v.stampsPerTier;
    // Those 40 of 100 give 0.4. The clamp keeps the bar within its ends if the stamps and the tier
    // do not agree.
    return std::clamp(static_cast<float>(static_cast<double>(into) / v.stampsPerTier), 0.0f, 1.0f);
}

void Home::StampProgress(Element& page, const PassView& v) {
    auto block = Make<Element>();
    block->Name = "stamp-progress";
    block->Style().Width = 1000;
    block->Style().Margin.Top = 26;
    page.Add(block);

    auto head = Make<Element>();
    head->Style().Direction = FlexDirection::Row;
    head->Style().AlignItems = Align::Center;
    ElementPtr stamp = InFlow(Pic(kit.Ui("stamp"), 96, 96));
    stamp->Style().Rotate = Deg(-8);
    head->Add(stamp);
    LabelPtr count = Hud::Text(Grouped(v.stamps), 68, Cloth);
    count->Style().Margin.Left = 16;
    head->Add(count);
    LabelPtr word = Hud::Text("stamps", 34, Soft);
    word->Style().Margin.Left = 12;
    word->Style().Margin.Top = 18;
    head->Add(word);
    auto spacer = Make<Element>();
    spacer->Style().Grow = 1;
    head->Add(spacer);
    // At the last tier there is no next one to count toward, so this also decides whether the line
    // under the bar is drawn.
    const bool more = v.tier < v.tiers;
    head->Add(Hud::Text(more ? "Tier " + std::to_string(v.tier) + " of " + std::to_string(v.tiers)
                             : "Every tier reached",
                        38, Gold));
    block->Add(head);

    auto bar = Make<Element>();
    bar->Name = "stamp-bar";
    Style& bs = bar->Style();
    bs.Height = 26;
    bs.Margin.Top = 14;
    bs.BackgroundColor = {0.08f, 0.04f, 0.04f, 0.85f};
    bs.SetRadius(13);
    // Clips the fill to the bar's rounded ends.
    bs.Overflow = Overflow::Hidden;
    auto fill = Make<Element>();
    fill->Name = "stamp-fill";
    fill->SetPicking(false);
    Style& fs = fill->Style();
    fs.Position = Position::Absolute;
    fs.Top = 0;
    fs.Left = 0;
    fs.Bottom = 0;
    fs.BackgroundImage = Image::Of(kit.GlowBar());
    fs.Width = Pct(100 * StampFraction(v));
    bar->Add(fill);
    block->Add(bar);

    if (more) {
        // The same sum as in StampFraction, so the words match the bar: 340 stamps at tier 3 read
        // "40 of 100 to tier 4".
        const int64_t into = int64_t{v.stamps} - int64_t{v.tier} * v.stampsPerTier;
        block->Add(Line(std::to_string(into) + " of " + std::to_string(v.stampsPerTier) + " to tier " +
                            std::to_string(int64_t{v.tier} + 1),
                        28, WithAlpha(Soft, 0.85f), 8));
    }
    if (v.running && v.catchUp)
        block->Add(Line("Last two weeks: match stamps count double", 28, LanternLight, 6));
    if (v.running && !v.firstWinToday)
        block->Add(Line("Your first win today brings 20 stamps more", 28, WithAlpha(Soft, 0.7f), 6));

    auto actions = Make<Element>();
    actions->Style().AlignItems = Align::Center;
    actions->Style().Margin.Top = 10;
    if (v.claimable > 0) {
        // This button speaks for all the waiting rewards at once, so it passes 0 where a reward
        // plate passes its own tier.
        ButtonPtr take = Hud::MenuButton(
            v.claimable == 1 ? "Take your reward" : "Take " + std::to_string(v.claimable) + " rewards",
            Hud::EnergyColor, [this] { ClaimTier(0); });
        take->Name = "take-rewards";
        take->Style().Width = 620;
        take->Style().FontSize = 44;
        actions->Add(take);
    }
    // An open premium track is shown even when the season no longer runs, while the offer to buy
    // it appears only during a running season.
    if (v.premium) {
        actions->Add(Line("Premium track open", 30, Gold, 6));
    } else if (v.running) {
        // The handler takes its own copy of the pass, because the one drawn here may be replaced
        // before the button is pressed.
        ButtonPtr premium = Hud::MenuButton("Premium track · " + std::to_string(v.premiumGems) + " gems",
                                            Muted, [this, v] { ConfirmPremium(v); });
        premium->Name = "premium";
        premium->Style().Width = 620;
        premium->Style().FontSize = 38;
        actions->Add(premium);
        // The offer is added up from the track itself, so its words follow what the service sends:
        // each item counts as one piece, gems count by amount, and coins are not summed.
        int64_t pieces = 0, gems = 0;
        for (const TierView& t : v.track) {
            for (const RewardView& r : t.premium) {
                if (r.kind == "item") ++pieces;
                if (r.kind == "gems") gems += r.amount;
            }
        }
        actions->Add(Line("Adds " + std::to_string(pieces) + " festival pieces, " + std::to_string(gems) +
                              " gems and coins on every tier.",
                          26, WithAlpha(Soft, 0.75f), 0));
    }
    block->Add(actions);
}

void Home::RallyCard(Element& page, const PassView& v) {
    // Without a card, or with a card that has no tasks, this section is left out.
    if (!v.rally || v.rally->tasks.empty()) return;
    const RallyView& r = *v.rally;
    auto card = Make<Element>();
    card->Name = "rally";
    Style& cs = card->Style();
    cs.Width = 1000;
    cs.Height = 625;
    cs.Margin.Top = 30;
    if (SpritePtr paper = kit.Ui("rally-card")) {
        cs.BackgroundImage = Image::Of(paper);
    } else {
        cs.BackgroundColor = Cloth;
        cs.SetRadius(18);
    }
    page.Add(card);

    // Places a label on the card and returns it so that the caller can still name it. A height of
    // 0 leaves the height to the text.
    auto placed = [&](LabelPtr l, float x, float y, float w, float h, TextAnchor anchor) {
        Style& s = l->Style();
        s.Position = Position::Absolute;
        At(*l, x, y);
        s.Width = w;
        if (h > 0) s.Height = h;
        s.TextAnchor = anchor;
        card->Add(l);
        return l;
    };
    placed(Ink("Stamp rally · week " + std::to_string(r.week), 42, InkColor, true), 0, 46, 1000, 0,
           TextAnchor::MiddleCenter);

    const SpritePtr stamp = kit.Ui("stamp");
    for (std::size_t i = 0; i < r.tasks.size(); ++i) {
        const TaskView& task = r.tasks[i];
        // Rows are 78 apart, so the third task sits at 112 + 2 * 78 = 268. The stamp of a fifth
        // one ends at 507, just above the footer at 516.
        const float y = 112 + 78 * static_cast<float>(i);
        ElementPtr ring = Pic(kit.RingShape, 74, 74);
        At(*ring, 78, y + 4);
        ring->Style().ImageTint = {0.45f, 0.1f, 0.06f, 0.35f};
        card->Add(ring);
        // The stamp is larger than the ring but shares its middle: 73 + 42 and 78 + 37 are both
        // 115. Without the stamp picture a done task is still told by its faded text and its
        // reward.
        if (task.done && stamp) {
            ElementPtr mark = Pic(stamp, 84, 84);
            mark->Name = "rally-stamp";
            At(*mark, 73, y - 1);
            // The tilt goes through -14, -5 and 4 degrees, so stamps in a column do not look
            // alike.
            mark->Style().Rotate = Deg(static_cast<float>(i % 3) * 9 - 14);
            card->Add(mark);
        }
        placed(Ink(task.text, 31, task.done ? Faded : InkColor, true), 178, y + 8, 600, 64,
               TextAnchor::MiddleLeft);
        // A done task shows the stamps it brought, an open one how far it has come.
        placed(task.done
                   ? Ink("+" + std::to_string(r.stampsEach), 31, Vermilion, true)
                   : Ink(std::to_string(task.progress) + "/" + std::to_string(task.goal), 31, InkColor, true),
               790, y + 8, 140, 64, TextAnchor::MiddleRight);
    }

    // A full card has two states: its gems are called collected only once it is also marked as
    // paid.
    std::string first;
    if (r.done && r.paid)
        first = "Card complete: +" + std::to_string(r.gems) + " gems collected";
    else if (r.done)
        first = "Card complete";
    else
        first =
            "+" + std::to_string(r.stampsEach) + " a task · full card +" + std::to_string(r.gems) + " gems";
    // Days are rounded up, so 1 means a day or less; that and a time already passed share the
    // wording "within a day".
    const int64_t d = DaysUntil(v.now, r.endsAt);
    const std::string second = d > 1 ? "new card in " + std::to_string(d) + " days" : "new card within a day";
    placed(Ink(first + " · " + second, 24, Faded, true), 110, 516, 780, 0, TextAnchor::MiddleCenter)->Name =
        "rally-footer";
}

void Home::LanternPath(Element& page, const PassView& v) {
    auto header = Make<Element>();
    Style& hs = header->Style();
    hs.Direction = FlexDirection::Row;
    hs.Width = 1080;
    hs.Margin.Top = 40;
    LabelPtr free = Hud::Text("Free", 36, Cloth);
    // The columns of 480, 120 and 480 fill the 1080 of the rows, which puts the gap over the
    // lantern line in the middle.
    free->Style().Width = 480;
    header->Add(free);
    auto gap = Make<Element>();
    gap->Style().Width = 120;
    header->Add(gap);
    LabelPtr premium =
        Hud::Text(v.premium ? "Premium" : "Premium (locked)", 36, v.premium ? Gold : WithAlpha(Soft, 0.6f));
    premium->Style().Width = 480;
    header->Add(premium);
    page.Add(header);

    const ProfileView* p = api.Profile() ? &*api.Profile() : nullptr;
    const std::string theme = p && p->look ? p->look->lantern : "";
    const Color g = Looks::Glow(theme);

    // The first reached tier with something to take, else the next tier to reach.
    int focus = v.tier < 0 ? 1 : std::min(v.tier + 1, v.tiers);
    // The starting focus is the tier after the present one, held at the last: tier 7 of 30 gives
    // 8, tier 30 stays 30. The first reached tier with an untaken reward replaces it, and a
    // premium reward counts only if that track is open.
    for (const TierView& t : v.track) {
        if (t.reached && (!t.freeTaken || (v.premium && !t.premiumTaken))) {
            focus = t.tier;
            break;
        }
    }
    if (v.track.empty()) return;

    ElementPtr focusRow;
    for (const TierView& t : v.track) {
        auto row = Make<Element>();
        row->Name = "tier-" + std::to_string(t.tier);
        row->Style().Width = 1080;
        row->Style().Height = 214;
        page.Add(row);
        // Only the rows near the focus sway and flicker: the path may be long.
        const bool near = std::abs(int64_t{t.tier} - focus) <= 3;

        auto path = Make<Element>();
        path->SetPicking(false);
        Style& ps = path->Style();
        ps.Position = Position::Absolute;
        // The path is 6 wide, so starting at 537 puts its middle at 540, half of the row. The
        // lantern, its glow and the tier number are centred on the same line.
        ps.Left = 537;
        ps.Width = 6;
        ps.Top = 0;
        ps.Bottom = 0;
        // A reached stretch is the glow colour moved a fifth of the way to white: a channel of 0.5
        // becomes 0.6.
        ps.BackgroundColor = t.reached ? Color{g.r + (1 - g.r) * 0.2f, g.g + (1 - g.g) * 0.2f,
                                               g.b + (1 - g.b) * 0.2f, g.a + (1 - g.a) * 0.2f}
                                       : Rope;
        row->Add(path);

        if (t.reached) {
            // Added before the lantern so that it shines from behind it.
            ElementPtr glow = Glow(*row, 540, 92, 300, g, 0.45f);
            if (near) {
                // The speed runs from 5 to 8 with the tier and the phase is the tier itself, so
                // neighbouring lanterns do not flicker together: tier 6 gets 2 + 5 = 7.
                Wobble& w = Wob(glow, static_cast<float>(t.tier % 4) + 5, static_cast<float>(t.tier));
                w.flicker = true;
                // The same opacity the still glows have, so rows near the focus do not stand out
                // by their base brightness.
                w.opacity = 0.45f;
                w.opacityAmp = 0.1f;
            }
        }
        ElementPtr lantern = Pic(Looks::Lantern(kit, theme, t.reached), 96, 146);
        lantern->Name = "path-lantern";
        At(*lantern, 492, 16);
        // Hung from the middle of its top edge, so the sway swings the lower end.
        Pivot(*lantern, 50, 0);
        row->Add(lantern);
        if (near)
            Wob(lantern, static_cast<float>(t.tier % 5) * 0.07f + 1.1f, static_cast<float>(t.tier) * 0.9f)
                .rotAmp = 2;

        LabelPtr number = Hud::Text(std::to_string(t.tier), 34, t.reached ? Cloth : WithAlpha(Soft, 0.5f));
        Style& ns = number->Style();
        ns.Position = Position::Absolute;
        At(*number, 480, 164);
        ns.Width = 120;
        row->Add(number);

        // The plates are 414 wide, so 34 on the left and 632 on the right leave the same margin of
        // 34 at both edges. A free reward is ready once its tier is reached and it is not taken; a
        // premium one also needs the open track.
        RewardPlate(*row, t, t.free, 34, t.freeTaken, true, !t.freeTaken && t.reached);
        RewardPlate(*row, t, t.premium, 632, t.premiumTaken, v.premium,
                    !t.premiumTaken && v.premium && t.reached);
        if (t.tier == focus && !focusRow) focusRow = row;
    }

    if (scrollToTier >= 0 && focusRow) {
        // The request is used up here, so later drawings, such as the one after a claim, do not
        // pull the page back to the focus.
        scrollToTier = -1;
        // The scroll waits a moment so that the new rows can be laid out first. The row is held
        // weakly because another redraw may drop it in the meantime; it is then skipped.
        content->Schedule(0.06f, Guard([this, row = std::weak_ptr<Element>(focusRow)] {
                              const ElementPtr still = row.lock();
                              if (still && still->Attached()) content->ScrollTo(*still);
                          }));
    }
}

// open tells whether the track belongs to the player, ready whether this reward can be taken now.
// The caller works out both, and only a ready plate glows, sways and answers a press.
void Home::RewardPlate(Element& row, const TierView& t, const std::vector<RewardView>& rewards, float left,
                       bool taken, bool open, bool ready) {
    if (rewards.empty()) return;
    if (ready) {
        // The glow is centred on the plate: left + 207 is half of 414, and 105 is the top of 30
        // plus half of 150. It goes into the row before the plate and so lies behind it.
        Wobble& pulse =
            Wob(Glow(row, left + 207, 105, 560, LanternLight, 0.32f), 2.2f, static_cast<float>(t.tier));
        pulse.opacity = 0.3f;
        pulse.opacityAmp = 0.12f;
    }
    auto plate = Make<Element>();
    plate->Name = "plate";
    Style& s = plate->Style();
    s.Position = Position::Absolute;
    At(*plate, left, 30);
    s.Width = 414;
    s.Height = 150;
    s.Direction = FlexDirection::Row;
    s.AlignItems = Align::Center;
    s.Padding.Left = 22;
    s.Padding.Right = 18;
    // Plates with nothing to take do not catch presses.
    plate->SetPicking(ready);
    if (SpritePtr paper = kit.Ui("washi-strip")) {
        s.BackgroundImage = Image::Of(paper);
        s.BackgroundScale = ImageScale::Cover;
    } else {
        s.BackgroundColor = Cloth;
        s.SetRadius(14);
    }
    // The first match wins: a locked track is dimmest even on reached tiers, then come taken
    // rewards, and full strength is left for reached ones not yet taken.
    s.Opacity = !open ? 0.5f : taken ? 0.78f : t.reached ? 1.0f : 0.88f;

    const bool single = rewards.size() == 1;
    const float side = single ? 100.0f : 74.0f;
    // At most two pictures fit beside the words; the text still names every reward.
    for (std::size_t i = 0; i < rewards.size() && i < 2; ++i) {
        const RewardView& r = rewards[i];
        // Items are looked up by their own kind, while rewards such as coins and gems use the
        // reward's kind.
        ElementPtr pic =
            InFlow(Pic(Looks::Picture(kit, r.kind == "item" ? r.itemKind : r.kind, r.item), side, side));
        pic->Name = "plate-picture";
        plate->Add(pic);
    }
    auto words = Make<Element>();
    words->SetPicking(false);
    Style& ws = words->Style();
    // Starting from no width and growing, the words get just the space the pictures leave, and
    // long names wrap inside it.
    ws.Width = 0;
    ws.Grow = 1;
    ws.Shrink = 1;
    ws.Margin.Left = 14;
    std::vector<std::string> names;
    for (const RewardView& r : rewards) names.push_back(RewardShort(r));
    LabelPtr what = Ink(Join(names, " + "), single ? 29.0f : 25.0f, InkColor, true);
    what->Name = "plate-text";
    what->Style().TextAnchor = TextAnchor::MiddleLeft;
    what->Style().WhiteSpace = WhiteSpace::Normal;
    words->Add(what);
    // Taken is tested first here, so a reward already taken says so even on a locked track.
    LabelPtr state = taken   ? Ink("Taken", 24, Faded, true)
                     : !open ? Ink("Premium", 24, Faded, true)
                     : ready ? Ink("Tap to take", 24, Vermilion, true)
                             : Ink("Tier " + std::to_string(t.tier), 24, Faded, true);
    state->Name = "plate-state";
    state->Style().Margin.Top = 4;
    state->Style().TextAnchor = TextAnchor::MiddleLeft;
    words->Add(state);
    plate->Add(words);

    if (taken) {
        // Without the stamp picture the word "Taken" still tells the state.
        if (SpritePtr stamp = kit.Ui("stamp")) {
            ElementPtr mark = Pic(stamp, 72, 72);
            At(*mark, 330, 10);
            mark->Style().Rotate = Deg(-14);
            mark->Style().Opacity = 0.9f;
            plate->Add(mark);
        }
    }
    row.Add(plate);
    if (ready) {
        Wob(plate, 1.6f, static_cast<float>(t.tier) * 1.3f).rotAmp = 0.8f;
        // Keeps only the tier number, since t belongs to pass data that may be replaced before the
        // press.
        plate->OnClick([this, tier = t.tier] { ClaimTier(tier); });
    }
}

std::string Home::RewardShort(const RewardView& r) {
    // Coins and gems are told by amount; any other kind goes by the name it was sent with.
    if (r.kind == "coins") return Grouped(r.amount) + " coins";
    if (r.kind == "gems") return std::to_string(r.amount) + " gems";
    return r.name;
}

// The same words as on the plate, but with a plus sign for amounts, as they tell the player what
// was just gained.
std::string Home::RewardWords(const RewardView& r) {
    if (r.kind == "coins") return "+" + Grouped(r.amount) + " coins";
    if (r.kind == "gems") return "+" + std::to_string(r.amount) + " gems";
    return r.name;
}

void Home::ClaimTier(int tier) {
    // The page is drawn anew by the reply; the player stays where they were on it.
    const float offset = content->ScrollOffset();
    // A reply without a pass means the claim failed: the error is shown and the page is left as it
    // was. Otherwise the new pass is drawn first, then the scroll offset is put back.
    api.Claim(tier, Guard([this, offset](std::optional<PassView> v,
                                         std::optional<std::vector<RewardView>> granted) {
                  if (!v) {
                      Toast(api.Error().value_or(""));
                      return;
                  }
                  if (tab == PassTab) Redraw();
                  // The fresh page needs a moment to be laid out before it can be scrolled to the
                  // old offset.
                  content->Schedule(0.03f, Guard([this, offset] { content->SetScrollOffset(offset); }));
                  if (Sfx) Sfx(Sound::Sparkle, 0.9f);
                  // The rewards are named only if the reply lists some.
                  if (granted && !granted->empty()) {
                      std::vector<std::string> words;
                      for (const RewardView& r : *granted) words.push_back(RewardWords(r));
                      Toast(Join(words, " · "));
                  }
              }));
}

void Home::ConfirmPremium(const PassView& v) {
    const ProfileView* p = api.Profile() ? &*api.Profile() : nullptr;
    // Without a profile the balance is unknown, so the purchase is offered and the service's reply
    // decides. This also means that not afford implies a profile, which the note below relies on
    // when it reads p->gems.
    const bool afford = !p || p->gems >= v.premiumGems;
    SpritePtr pic;
    bool found = false;
    // The sheet shows the first premium item along the track; the stamp takes its place only when
    // the track has no such item.
    for (const TierView& t : v.track) {
        for (const RewardView& r : t.premium) {
            if (r.kind != "item") continue;
            pic = Looks::Picture(kit, r.itemKind, r.item);
            found = true;
            break;
        }
        // The inner break leaves only one tier's rewards, so the flag is needed to end the search
        // over the tiers.
        if (found) break;
    }
    if (!found) pic = kit.Ui("stamp");
    const std::string price = std::to_string(v.premiumGems);
    std::string note = afford
                           ? "Stamps still come from play; tiers you passed give their premium rewards too."
                           : "You have " + Grouped(p->gems) + " gems.";
    Sheet(
        pic, "Premium track", price + " gems for this season",
        afford ? "Open it for " + price + " gems" : "Get gems",
        [this, afford] {
            // The sheet is closed before either path, so it covers neither the tab opened next nor
            // the message that follows the purchase.
            CloseSheet();
            if (!afford) {
                ShowTab(3);
                return;
            }
            // Success is told only when the reply brings a pass; without one the error is shown
            // and no sound is played.
            api.BuyPremium(Guard([this](std::optional<PassView> bought) {
                if (!bought) {
                    Toast(api.Error().value_or(""));
                    return;
                }
                if (Sfx) Sfx(Sound::Sparkle, 0.9f);
                Toast("The premium track is open");
            }));
        },
        std::move(note));
}

} // namespace Quildor::Arena
