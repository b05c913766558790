/*
 * Plays the end screen on a clock stepped by 0.01 s and checks what comes up when: title,
 * lanterns, rewards, chest and button, with the cues that go with them. EndRun owns the HUD and
 * the clock and stamps a cue with the time at which it is raised. ShowEnd starts the sequence, and
 * SetEndExtra may come before it, right after it or long after the button is up; the button holds
 * back for what is still due. Presses cut the waits short. HideEnd has to clear enough for the
 * next ShowEnd to begin afresh.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"

namespace Quildor::Testing {
namespace {

using Engine::Color;
using Engine::Ui::Label;
using Engine::Ui::PointerEventType;
using Names = std::vector<std::string>;

constexpr Color Gold{1, 0.8f, 0.2f, 1};
// Something due at a given time shows on the first frame that reaches it, so the timing checks
// allow one step and a little for rounding.
constexpr float Dt = 0.01f;

// An end screen run frame by frame, with the cues it raised and when.
struct EndRun {
    HudRig rig;
    std::vector<std::pair<std::string, float>> cues;
    // Seconds run through To. The constructor's frame isn't counted.
    float now = 0;

    explicit EndRun(HudRig::Options o = HudRig::Options()) : rig(o) {
        rig.Frame();
        // Subscribed after the first frame, so the list holds nothing that frame may have raised.
        rig->Cue.Subscribe([this](std::string_view c) { cues.emplace_back(std::string(c), now); });
    }
    // Takes a time on the run's clock, not a span: To(3) after To(1) runs 2 s, and a time already
    // reached runs nothing. Half a step of slack keeps rounding in the sum from adding a frame.
    void To(float seconds) {
        while (now + Dt / 2 < seconds) {
            // The clock moves before the frame, so a cue raised in it is stamped with the time at
            // the frame's end.
            now += Dt;
            rig.Frame(Dt);
        }
    }
    // When the cue was first heard; -1: never.
    float At(std::string_view cue, int nth = 0) const {
        // The && stops at a name that differs, so nth counts down on matches alone: for lantern
        // and 2, two lanterns are passed over and the third one's time is returned.
        for (const auto& [c, t] : cues)
            if (c == cue && nth-- == 0) return t;
        return -1;
    }
    int Count(std::string_view cue) const {
        int n = 0;
        for (const auto& c : cues) n += c.first == cue;
        return n;
    }
    auto& End() { return HudInside::End(*rig); }
    // Goes by the hidden flag alone and doesn't look at the opacity.
    bool ButtonUp() { return !rig.Find("again").Hidden(); }
    // No time passes in here. Whatever a press changes on the next frame needs a To before it can
    // be checked.
    void Press(Engine::Vec2 p) {
        rig->Inject(PointerEventType::Down, p);
        rig->Inject(PointerEventType::Up, p);
    }
};

// The outcome is read from the start of the title, whatever its case and leading blanks: Winner is
// a win and a padded LOSS a loss, while in "A win" the word comes too late and counts as neither.
TEST(HudEnd, TheTitleTellsTheOutcomeItsClothAndItsClip) {
    constexpr Color Red{0.72f, 0.18f, 0.1f, 0.95f}, Indigo{0.13f, 0.16f, 0.36f, 0.95f};
    const struct {
        const char* title;
        int outcome;
        const char* cue; // at 0.45 s
    } cases[] = {
        {"Victory!", 1, "cheer"}, {"  victory", 1, "cheer"}, {"WIN", 1, "cheer"},      {"Winner", 1, "cheer"},
        {"Defeat", -1, "slump"},  {"lost", -1, "slump"},     {"  LOSS", -1, "slump"},  {"Draw", 0, nullptr},
        {"", 0, nullptr},         {"A win", 0, nullptr},     {"Overtime", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.title + "\"");
        EndRun run;
        run.rig->ShowEnd(c.title, Gold, "3 - 1", "Captain hall toppled", 1);
        EXPECT_EQ(run.End().endOutcome, c.outcome);
        // The cloth doesn't take the Gold passed in: it is red for a win and indigo for a loss, a
        // draw or a title that tells neither.
        EXPECT_EQ(run.rig.Find("endTitleCloth").Style().BackgroundColor, c.outcome == 1 ? Red : Indigo);
        EXPECT_EQ(run.rig.Find<Label>("endTitle").Text(), c.title);
        // A clip is asked for (the unpacking material looked up) only for a win or a loss.
        EXPECT_EQ(run.rig.loader.Count("material:QuildorAlphaPack"), c.outcome != 0 ? 1 : 0);
        run.To(1);
        // Adding the two counts also catches a title that raises both cues.
        EXPECT_EQ(run.Count("cheer") + run.Count("slump"), c.cue ? 1 : 0);
        if (c.cue) {
            EXPECT_NEAR(run.At(c.cue), 0.45f, Dt + 1e-4f);
        }
    }
}

// A negative count hides the rope altogether, while 0 shows it with three dark lanterns. Counts
// above three are cut: 5 lights three lanterns and raises three cues.
TEST(HudEnd, LanternsWonLightOnTheRopeUpToThree) {
    const struct {
        int won;
        bool rope;
        int lit;
    } cases[] = {{-1, false, 0}, {0, true, 0}, {1, true, 1}, {3, true, 3}, {5, true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("crowns won " + std::to_string(c.won));
        EndRun run;
        run.rig->ShowEnd("Victory!", Gold, "", "", c.won);
        // The third lantern lights at 2.25 s, so by 3 s the count is final.
        run.To(3);
        EXPECT_EQ(run.rig.Find("ropeRow").Hidden(), !c.rope);
        EXPECT_EQ(run.End().endLit, c.lit);
        EXPECT_EQ(run.Count("lantern"), c.lit);
        auto& lanterns = run.End().endLanterns;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lanterns[static_cast<size_t>(i)].lit, i < c.lit) << i;
            EXPECT_EQ(lanterns[static_cast<size_t>(i)].pic->Style().BackgroundImage.Sprite,
                      i < c.lit ? HudInside::Frame(*run.rig).ownLit : HudInside::Frame(*run.rig).ownUnlit)
                << i;
        }
    }
}

TEST(HudEnd, AThreeLanternWinComesUpInItsOrder) {
    EndRun run({.Pictures = HudRig::Art::Fixtures});
    run.rig->ShowEnd("Victory!", Gold, "3 - 0", "Captain hall toppled", 3);
    run.rig->SetEndExtra("+30 Vadeve  \xC2\xB7  +50 coins", "silver");
    // The button and the rewards box leave no time behind when they appear, so the loop goes one
    // step at a time and notes the first frame on which each is seen.
    float buttonAt = -1, rewardsAt = -1;
    while (run.now < 5) {
        run.To(run.now + Dt);
        if (buttonAt < 0 && run.ButtonUp()) buttonAt = run.now;
        if (rewardsAt < 0 && !run.rig.Find("rewardsBox").Hidden()) rewardsAt = run.now;
    }
    const float tol = Dt + 1e-3f;
    EXPECT_NEAR(run.At("cheer"), 0.45f, tol);
    EXPECT_NEAR(run.At("slam"), 0.58f, tol);
    // Lanterns light half a second apart. The last, at 2.25 s, is done 0.35 s later and the
    // rewards follow 0.3 s after that, at 2.9 s. The chest lands 0.6 s on, at 3.5 s, and the
    // button waits another 0.6 s, until 4.1 s.
    EXPECT_NEAR(run.At("lantern", 0), 1.25f, tol);
    EXPECT_NEAR(run.At("lantern", 1), 1.75f, tol);
    EXPECT_NEAR(run.At("lantern", 2), 2.25f, tol);
    EXPECT_NEAR(run.At("drum", 0), 2.9f, tol) << "the rewards";
    EXPECT_NEAR(rewardsAt, 2.9f, tol);
    // Counted from the rewards' own time, so two frames' rounding.
    EXPECT_NEAR(run.At("drum", 1), 3.5f, 2 * tol) << "the chest";
    EXPECT_NEAR(buttonAt, 4.1f, 2 * tol);
    // Cheer, slam, three lanterns and two drums make seven, so the button comes up without a cue.
    EXPECT_EQ(run.cues.size(), 7u);
    // The score has faded in, the top bar and hand panel out, the chest landed.
    EXPECT_EQ(run.rig.Find("endScore").Style().Opacity, 1);
    EXPECT_EQ(run.rig.Find("top").Style().Opacity, 0);
    EXPECT_EQ(run.rig.Find("bottom").Style().Opacity, 0);
    EXPECT_EQ(run.rig.Find("endChest").Style().Opacity, 1);
    EXPECT_EQ(run.rig.Find("endChest").Style().BackgroundImage.Sprite, HudFixtureArt::Chest());
    EXPECT_EQ(run.End().againButton->Style().Opacity, 1);
}

TEST(HudEnd, TheButtonWaitsOnlyForWhatHasCome) {
    {
        SCOPED_TRACE("nothing to wait for");
        EndRun run;
        run.rig->ShowEnd("Draw", Gold, "1 - 1", "Time", 0);
        // 2.39 s and 2.41 s lie one step to either side of 2.4 s, the earliest the button may come
        // without a press.
        run.To(2.39f);
        EXPECT_FALSE(run.ButtonUp());
        run.To(2.41f);
        EXPECT_TRUE(run.ButtonUp());
    }
    {
        SCOPED_TRACE("a reward after the button");
        EndRun run;
        run.rig->ShowEnd("Defeat", Gold, "0 - 2", "More lanterns", 0);
        run.To(6);
        ASSERT_TRUE(run.ButtonUp());
        // At 6 s everything ahead of the rewards is long over, so they don't take their usual
        // place in the sequence but follow the call by 0.05 s.
        run.rig->SetEndExtra("-12 Vadeve  \xC2\xB7  +20 coins");
        run.To(6.04f);
        EXPECT_TRUE(run.rig.Find("rewardsBox").Hidden());
        run.To(6.06f);
        EXPECT_FALSE(run.rig.Find("rewardsBox").Hidden()) << "0.05 s after it came";
        EXPECT_NEAR(run.At("drum"), 6.05f, Dt + 1e-3f);
    }
    {
        SCOPED_TRACE("a reward given before the screen, as the director may hold it");
        EndRun run;
        run.rig->SetEndExtra("+8 Vadeve  \xC2\xB7  +10 coins");
        // ShowEnd must keep an extra that came before it and play it at its usual time; clearing
        // it here would lose the rewards.
        run.rig->ShowEnd("Victory!", Gold, "1 - 0", "More lanterns", 1);
        run.To(1.85f);
        EXPECT_TRUE(run.rig.Find("rewardsBox").Hidden());
        run.To(2); // lantern 0 at 1.25, done at 1.6, rewards 0.3 later
        EXPECT_NEAR(run.At("drum"), 1.9f, Dt + 1e-3f);
        // 0.6 s after rewards without a chest, but never before 2.4 s.
        run.To(2.48f);
        // The rewards come at 1.9 s and 1.9 + 0.6 = 2.5 s, later than the 2.4 s floor, so here
        // they decide. The checks leave two steps on either side.
        EXPECT_FALSE(run.ButtonUp());
        run.To(2.52f);
        EXPECT_TRUE(run.ButtonUp());
    }
}

TEST(HudEnd, PressesHurryTheScreenOn) {
    {
        SCOPED_TRACE("without a reward");
        EndRun run;
        run.rig->ShowEnd("Victory!", Gold, "3 - 0", "", 3);
        run.To(0.2f);
        // Presses work in stages: the first, far ahead of the 1.25 s of the first lantern, lights
        // all three, and the second brings up the button well before its usual 2.4 s.
        run.Press({540, 500});
        run.To(0.21f);
        // All three lit on the next frame, with one cue for them.
        for (const auto& l : run.End().endLanterns) EXPECT_TRUE(l.lit);
        EXPECT_EQ(run.Count("lantern"), 1);
        EXPECT_TRUE(run.rig.handler.Calls.empty()) << "no press reaches the arena";
        run.Press({540, 500});
        run.To(0.27f);
        EXPECT_TRUE(run.ButtonUp()) << "within 0.05 s";
    }
    {
        SCOPED_TRACE("the rewards still wait for their chest");
        EndRun run({.Pictures = HudRig::Art::Fixtures});
        run.rig->ShowEnd("Victory!", Gold, "3 - 0", "", 3);
        run.rig->SetEndExtra("+30 Vadeve  \xC2\xB7  +50 coins", "silver");
        run.To(0.2f);
        run.Press({540, 500});
        run.To(0.25f);
        run.Press({540, 500});
        run.To(0.4f);
        EXPECT_FALSE(run.rig.Find("rewardsBox").Hidden());
        EXPECT_FALSE(run.ButtonUp());
        // The presses have moved the schedule, so the button's time is asked of the HUD instead of
        // written as a number.
        run.To(HudInside::ButtonAt(*run.rig) + 0.02f);
        EXPECT_TRUE(run.ButtonUp());
    }
}

// Amounts are picked out of a sentence: the one before Vadeve or trophies goes to darumaText and
// the one before coin or coins to coinText, both with their sign. A text with neither is printed
// whole, even with a digit in it, as in the row with "3 times".
TEST(HudEnd, RewardTextsCountUpToWhatTheyRead) {
    constexpr Color Pale{0.75f, 0.82f, 1, 1};
    const struct {
        const char* name;
        // In the row with the longer minus sign the literal is split before 12, because a hex
        // escape would otherwise take those digits into itself. That sign is printed as a plain
        // hyphen.
        std::string text;
        // The -1 rows expect the pass group hidden; 3 is printed as +3.
        int stamps;
        const char* daruma; // printed at the end; null: the group hidden
        const char* coins;
        const char* pass;
        const char* extra; // printed whole
        bool pale;
    } cases[] = {
        {"a win", "+30 Vadeve  \xC2\xB7  +50 coins", -1, "+30", "+50", nullptr, "", false},
        {"with the chest's line", "+30 Vadeve  \xC2\xB7  +50 coins\nSilver chest!", -1, "+30", "+50", nullptr,
         "", false},
        {"a loss with a hyphen", "-12 Vadeve  \xC2\xB7  +40 coins", -1, "-12", "+40", nullptr, "", true},
        {"a loss with the minus sign",
         "\xE2\x88\x92"
         "12 Vadeve  \xC2\xB7  +40 coins",
         -1, "-12", "+40", nullptr, "", true},
        {"the older words", "+25 trophies, +5 coin", -1, "+25", "+5", nullptr, "", false},
        {"the cap notice", "Daily reward limit reached. Come back tomorrow!", -1, nullptr, nullptr, nullptr,
         "Daily reward limit reached. Come back tomorrow!", false},
        {"stamps only", "", 3, nullptr, nullptr, "+3", "", false},
        {"a number past 32 bits", "+99999999999 Vadeve  \xC2\xB7  +50 coins", -1, nullptr, "+50", nullptr, "",
         false},
        {"numbers past a float's whole ones", "+123456789 Vadeve  \xC2\xB7  +2147483647 coins", -1,
         "+123456789", "+2147483647", nullptr, "", false},
        {"the director's cap notice, a digit in it", "No rewards: you already beat this player 3 times today",
         -1, nullptr, nullptr, nullptr, "No rewards: you already beat this player 3 times today", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EndRun run;
        run.rig->ShowEnd("Victory!", Gold, "", "", -1);
        run.rig->SetEndExtra(c.text, "", c.stamps, c.stamps > 0 ? "Season pass: 3 stamps" : "");
        // A count of -1 leaves no lanterns to wait for, so the rewards come at 1.4 s and count up
        // for 0.7 s. By 4 s the texts are final.
        run.To(4);
        auto& e = run.End();
        EXPECT_EQ(!e.darumaGroup->Hidden(), c.daruma != nullptr);
        EXPECT_EQ(!e.coinGroup->Hidden(), c.coins != nullptr);
        EXPECT_EQ(!e.passGroup->Hidden(), c.pass != nullptr);
        // The final text has to be exact to the last digit. A float keeps whole numbers exact only
        // up to 16777216, so +123456789 can't come from one. 99999999999 doesn't fit 32 bits: its
        // group stays hidden, while the coins beside it still show.
        if (c.daruma) {
            EXPECT_EQ(e.darumaText->Text(), c.daruma);
        }
        if (c.coins) {
            EXPECT_EQ(e.coinText->Text(), c.coins);
        }
        if (c.pass) {
            EXPECT_EQ(e.passText->Text(), c.pass);
        }
        EXPECT_EQ(e.endExtra->Text(), c.extra);
        EXPECT_EQ(e.passNote->Text(), c.stamps > 0 ? "Season pass: 3 stamps" : "");
        if (c.daruma) {
            // A loss is printed in the pale colour, a gain in cream.
            EXPECT_EQ(*e.darumaText->Style().TextColor, c.pale ? Pale : HudTestAccess::Cream);
        }
    }
}

TEST(HudEnd, TheCountUpEasesFromNothingAndPrintsOnlyChanges) {
    EndRun run;
    run.rig->ShowEnd("Victory!", Gold, "", "", -1);
    run.rig->SetEndExtra("+30 Vadeve  \xC2\xB7  +50 coins");
    run.To(1.41f);
    auto& e = run.End();
    ASSERT_FALSE(e.rewardsBox->Hidden());
    // The box opens at 1.4 s, so this is the very start of the count, and the label must already
    // hold a number then.
    EXPECT_EQ(e.coinText->Text(), "+0") << "printed on the first frame";
    std::vector<std::string> printed{e.coinText->Text()};
    while (run.now < 2.5f) {
        run.To(run.now + Dt);
        if (printed.back() != e.coinText->Text()) printed.push_back(e.coinText->Text());
    }
    EXPECT_EQ(printed.back(), "+50");
    // Repeated texts were left out above, so strictly greater means the count never steps back.
    // stoi accepts the leading plus.
    for (size_t i = 1; i < printed.size(); ++i) EXPECT_GT(std::stoi(printed[i]), std::stoi(printed[i - 1]));
    // Eased out over 0.7 s: 0.4 s in, 92 % of the way.
    EndRun early;
    early.rig->ShowEnd("Victory!", Gold, "", "", -1);
    early.rig->SetEndExtra("+30 Vadeve  \xC2\xB7  +50 coins");
    early.To(1.4f + 0.4f);
    // This fits a cubic ease-out: 1 - (1 - 0.4 / 0.7)^3 is about 0.921, and 0.921 of 50 is 46.06.
    // A straight count would only be at 28 or 29.
    EXPECT_EQ(early.End().coinText->Text(), "+46");
}

TEST(HudEnd, TheButtonReportsOncePerPressAndTheHomeModeNamesIt) {
    EndRun run;
    // The label follows the mode at once, with no end screen up and no frame run.
    run.rig->SetHomeMode(true);
    EXPECT_EQ(run.End().againButton->Text(), "Continue");
    run.rig->SetHomeMode(false);
    EXPECT_EQ(run.End().againButton->Text(), "Play again");
    run.rig->ShowEnd("Victory!", Gold, "1 - 0", "", 0);
    run.To(1);
    run.Press(run.rig.Centre("again"));
    EXPECT_TRUE(run.rig.handler.Calls.empty()) << "not pressable before it shows";
    run.To(3);
    run.Press(run.rig.Centre("again"));
    run.Press({540, 300});
    // The press at (540, 300) misses the button and adds nothing, neither a second PlayAgain nor
    // an ArenaTap.
    EXPECT_EQ(run.rig.handler.Names(), Names{"PlayAgain"});
    // Reporting doesn't hide the screen or disable the button, so another press reports again;
    // taking the screen down is up to the caller.
    run.Press(run.rig.Centre("again"));
    EXPECT_EQ(run.rig.handler.Names(), (Names{"PlayAgain", "PlayAgain"}));
}

TEST(HudEnd, StartingStopsTheBannersAndHidingPutsTheFrameBack) {
    EndRun run;
    run.rig->Banner("Quildor!", Gold, 1.4f);
    run.rig->Banner("Tower lost", Gold, 2);
    run.To(0.1f);
    run.rig->ShowEnd("Defeat", Gold, "0 - 3", "Captain hall toppled", 0);
    // No frame runs between ShowEnd and these checks, so ShowEnd itself has to stop the banners.
    // -1 is the timer of a banner that isn't running.
    EXPECT_TRUE(run.rig.Find("stampLayer").Hidden());
    EXPECT_TRUE(run.rig.Find("clothLayer").Hidden());
    EXPECT_EQ(HudInside::Banners(*run.rig).stampT, -1);
    EXPECT_EQ(HudInside::Banners(*run.rig).clothT, -1);
    run.rig->SetEndExtra("", "", 2, "Two stamps");
    run.To(3);
    EXPECT_FALSE(run.rig.Find("end").Hidden());
    run.rig->HideEnd();
    // The end screen had faded top and bottom out to 0; a tenth of a second after HideEnd both
    // must be back at full opacity.
    run.To(3.1f);
    auto& e = run.End();
    EXPECT_TRUE(e.end->Hidden());
    EXPECT_FALSE(e.endShown);
    // If this flag stayed set, the next screen would hold its button back for rewards that nobody
    // gave it.
    EXPECT_FALSE(e.extraArrived);
    EXPECT_TRUE(e.passGroup->Hidden());
    EXPECT_EQ(e.passNote->Text(), "");
    EXPECT_TRUE(e.rewardsBox->Hidden());
    EXPECT_EQ(run.rig.Find("top").Style().Opacity, 1);
    EXPECT_EQ(run.rig.Find("bottom").Style().Opacity, 1);
    // The next screen starts with nothing to wait for.
    run.rig->ShowEnd("Draw", Gold, "", "", 0);
    // The clock runs on over both screens, so the 2.4 s of the second are counted from here.
    const float from = run.now;
    run.To(from + 2.41f);
    EXPECT_TRUE(run.ButtonUp());
    EXPECT_TRUE(e.rewardsBox->Hidden());
}

// The rows fit the screen's height less 1010, kept between 420 and 896: 1440 gives 430, 1920 gives
// 910 and so 896, and 1200 gives 190 and so 420.
TEST(HudEnd, TheCaptainIsAsTallAsTheScreenLeavesRoomFor) {
    const struct {
        int w, h;
        float height;
    } cases[] = {{1080, 1920, 896}, {1080, 2340, 896}, {1080, 1440, 430}, {1080, 1200, 420}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EndRun run({.Width = c.w, .Height = c.h});
        run.rig->ShowEnd("Victory!", Gold, "", "", 3);
        run.To(0.1f);
        const Engine::Rect box = run.rig.Find("captainBox").Layout();
        EXPECT_NEAR(box.h, c.height, 0.01f);
        // The box keeps the proportion 720 to 896, so at 430 high it is about 345.5 wide. The head
        // around it is a fixed 210 taller.
        EXPECT_NEAR(box.w, c.height * 720 / 896, 0.01f);
        EXPECT_NEAR(run.rig.Find("endHead").Layout().h, c.height + 210, 0.01f);
    }
}

} // namespace
} // namespace Quildor::Testing
