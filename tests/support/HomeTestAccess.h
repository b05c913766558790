/*
 * Opens the inner state and methods of a Home to code outside it, through static functions that
 * mostly pass straight on to Home. Nothing is stored here: what they read or change lives in the
 * Home given, so a reference or pointer they return lasts no longer than the part it points to.
 * Some set fields directly, which puts the screens into a state that would otherwise need a
 * service's reply, and some call a single step, so that one part can be moved without a whole
 * frame. Static rules of Home need no screens at all.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/video/VideoPlayer.h"
#include "home/Home.h"
#include "home/LivingPicture.h"
#include "sim/CardDef.h"

namespace Quildor::Testing {

// The home screens' inner parts, for tests, tools and benchmarks.
struct HomeTestAccess {
    using Home = Arena::Home;
    using Wobble = Home::Wobble;
    using WobblePose = Home::WobblePose;
    using Mote = Home::Mote;
    using ElementPtr = std::shared_ptr<Engine::Ui::Element>;
    using LabelPtr = std::shared_ptr<Engine::Ui::Label>;

    // The kit's rules.
    static float EaseOutCubic(float k) { return Home::EaseOutCubic(k); }
    static float EaseOutBack(float k) { return Home::EaseOutBack(k); }
    static std::string Clock(int64_t s) { return Home::Clock(s); }
    static std::string Grouped(int64_t n) { return Home::Grouped(n); }
    static WobblePose Pose(const Wobble& w, float t) { return Home::Pose(w, t); }
    // The mote is changed in place, so a test can step one by itself, with no list, layer or
    // screens.
    static std::optional<float> AdvanceMote(Mote& m, float dt) { return Home::AdvanceMote(m, dt); }
    static std::string ChestName(std::string_view kind) { return Home::ChestName(kind); }
    static std::string ShortChest(std::string_view kind) { return Home::ShortChest(kind); }
    static Arena::Color ChestColor(std::string_view kind) { return Home::ChestColor(kind); }
    static std::string CaptainName(std::string_view id) { return Home::CaptainName(id); }

    // The shell's state.
    static int Tab(const Home& h) { return h.tab; }
    static float ToastLeft(const Home& h) { return h.toastT; }
    static double FetchedAt(const Home& h) { return h.fetchedAt; }
    static const std::string& Server(const Home& h) { return h.server; }
    // The accessors from here to the fireflies give the live parts themselves, not copies: what a
    // test changes in one changes on the screen. The part must have been built by then.
    static Engine::Ui::Element& Screen(Home& h) { return *h.screen; }
    static Engine::Ui::Element& Popup(Home& h) { return *h.popup; }
    static Engine::Ui::Label& Toast(Home& h) { return *h.toast; }
    static Engine::Ui::ScrollView& Content(Home& h) { return *h.content; }
    static Engine::Ui::Element& Dock(Home& h) { return *h.battleDock; }
    // An index past the last firefly throws std::out_of_range.
    static Engine::Ui::Element& Firefly(Home& h, std::size_t i) { return *h.flies.at(i); }
    // A gem order awaiting payment, its first poll `pollIn` seconds away (as an order's reply sets it).
    static void SetPendingOrder(Home& h, std::optional<std::string> order, float pollIn = 2) {
        // Order and timer are set as a pair, so time left over from an earlier order cannot decide
        // when this one is first polled.
        h.shop.pendingOrder = std::move(order);
        h.shop.pollT = pollIn;
    }
    static const std::deque<Wobble>& Wobbles(const Home& h) { return h.wobbles; }
    static void ShowMenu(Home& h) { h.ShowMenu(); }
    static void ShowTab(Home& h, int t) { h.ShowTab(t); }
    static void Redraw(Home& h) { h.Redraw(); }

    // The kit's makers on a screen's state.
    static void Sheet(
        Home& h, std::string title, std::function<void()> onAction = [] {},
        std::optional<std::string> note = std::nullopt) {
        // The null, "detail" and "Do it" are fixed, which leaves the title, the action and the
        // note as the things a test varies. Without an action given, a function that does nothing
        // is passed.
        h.Sheet(nullptr, std::move(title), "detail", "Do it", std::move(onAction), std::move(note));
    }
    static ElementPtr Sign(Home& h, Engine::Ui::Element& stage, std::string text, float x, float top, float w,
                           std::function<void()> onClick) {
        return h.Sign(stage, std::move(text), x, top, w, std::move(onClick));
    }
    static void SpawnMote(Home& h, Engine::Ui::Element* layer, std::vector<Mote>& list, float life,
                          float gravity = 0) {
        // Each mote made here gets the same place, (100, 100), and the same size and white colour,
        // so motes in one list differ only by life and gravity.
        h.SpawnMote(layer, list, {100, 100}, {0, -10}, life, 12, {1, 1, 1, 1}, gravity);
    }
    static void UpdateMotes(std::vector<Mote>& list, float dt) { Home::UpdateMotes(list, dt); }
    static ElementPtr Page(Home& h) { return h.Page(); }
    static void TitleStrip(Home& h, Engine::Ui::Element& page, std::string title, std::string line) {
        h.TitleStrip(page, std::move(title), std::move(line));
    }

    // The festival stall: a scene holding a stall with its mote layer, as the Chests tab builds it
    // (after its redraw, whose content it empties); sparkle spots make sparkles rise.
    static Engine::Ui::Element& BuildStall(Home& h, std::string title,
                                           std::vector<std::array<float, 4>> sparkleSpots = {}) {
        // The tab is set by hand and drawn by Redraw, so whatever else ShowTab does is left out.
        h.tab = 2;
        h.Redraw();
        // Without the tab's own chests: the stall alone.
        h.content->Clear();
        // The lists go with the content: if kept, the slots and wobbles would still describe
        // chests that are no longer on the page, and old motes would mix with the new stall's.
        h.chests.slots.clear();
        h.wobbles.clear();
        h.stall.motes.clear();
        // This layer came from the redraw as well. Dropping it lets the new stall start without
        // the old one's.
        h.stall.moteLayer = nullptr;
        ElementPtr scene = h.Scene();
        ElementPtr stall = h.Stall(std::move(title));
        // The stall joins its scene before FinishStall, so the finishing step finds it already in
        // place in the tree.
        scene->Add(stall);
        h.FinishStall(*stall);
        // Set after the building steps, so none of them can replace the spots a test asked for.
        h.stall.sparkleSpots = std::move(sparkleSpots);
        // The local pointers end here, and the scene is what keeps the stall. The reference is
        // therefore good until the content is next emptied or redrawn.
        return *stall;
    }
    static ElementPtr Tag(Home& h, Engine::Ui::Element& parent, float x, float y, float w, float tilt,
                          LabelPtr& top, LabelPtr& bottom) {
        // Tag takes a third pointer besides the two labels. It is of no use to callers here, so it
        // stays local and ends with the call.
        ElementPtr gem;
        return h.Tag(parent, x, y, w, tilt, top, bottom, gem);
    }
    static Engine::Ui::Element* Scene(Home& h) { return h.stall.scene.get(); }
    // Null when the stall holds no layer, as in the middle of BuildStall, so a test should check
    // it before use.
    static Engine::Ui::Element* MoteLayer(Home& h) { return h.stall.moteLayer.get(); }
    // The list is open to change: a test may add motes or alter their state between two frames.
    static std::vector<Mote>& Motes(Home& h) { return h.stall.motes; }
    static float StallClock(const Home& h) { return h.stall.stallT; }
    static float EmberTimer(const Home& h) { return h.stall.emberT; }

    // The Chests tab and the loot reveal.
    using SlotView = Home::SlotView;
    using Reveal = Home::Reveal;
    using Flyer = Home::Flyer;
    static const std::vector<SlotView>& Slots(const Home& h) { return h.chests.slots; }
    static int OpeningSlot(const Home& h) { return h.chests.openingSlot; }
    // An empty optional is a different state from a list with no odds in it, so has_value() comes
    // before any look at the list.
    static const std::optional<std::vector<Arena::OddsView>>& Odds(const Home& h) { return h.chests.odds; }
    static std::pair<std::string, std::string> OddsText(const Arena::OddsView& o) {
        return Home::OddsText(o);
    }
    static void ShowOdds(Home& h) { h.ShowOdds(); }
    // Moves one chest alone by dt, while the clock and the other chests stay where they are. The
    // slot is an index into Slots, and one past its end throws std::out_of_range.
    static void AnimateChest(Home& h, std::size_t slot, float dt) {
        h.AnimateChest(h.chests.slots.at(slot), dt);
    }
    // The chest being opened: its slot, its on-screen width and its foot in the screen's coordinates.
    static void SetOpening(Home& h, int slot, float size, Engine::Vec2 from) {
        h.chests.openingSlot = slot;
        h.chests.openingSize = size;
        h.chests.openingFrom = from;
    }
    static void ShowLoot(Home& h, Arena::Loot loot) { h.ShowLoot(std::move(loot)); }
    // Null while there is no reveal. The Home owns it, so fetch the pointer again after a step
    // that may end or replace the reveal, rather than keep it.
    static const Reveal* RevealOf(const Home& h) { return h.reveal.get(); }
    static Reveal* RevealOf(Home& h) { return h.reveal.get(); }
    // Advances the reveal without a Tick, so the rest of the screens do not move with it.
    static void StepReveal(Home& h, float dt) { h.UpdateReveal(dt); }
    // A long-lived spark of the reveal's burst pool, at a place of the reveal.
    static void SpawnRevealSpark(Home& h, Engine::Vec2 at) {
        // Needs a reveal to be present, since its layer and its list receive the spark. The life
        // of 1e6 is what keeps the spark in the pool through a test's frames.
        h.SpawnMote(h.reveal->sparkLayer.get(), h.reveal->sparks, at, {60, -300}, 1e6f, 20,
                    {1, 0.82f, 0.4f, 1}, 1400);
    }

    // The wallet overlay.
    static int WalletMode(const Home& h) { return h.wallet.mode; }
    static int WalletAttempt(const Home& h) { return h.wallet.attempt; }
    static bool WalletAsking(const Home& h) { return h.wallet.asking; }
    static const std::optional<Arena::DeviceStart>& WalletSignIn(const Home& h) { return h.wallet.signIn; }
    static double WalletEnds(const Home& h) { return h.wallet.ends; }
    static double WalletNext(const Home& h) { return h.wallet.next; }
    static void StartWalletSignIn(Home& h) { h.StartWalletSignIn(); }
    static void ConfirmSignOut(Home& h) { h.ConfirmSignOut(); }
    static bool WalletBack(Home& h) { return h.WalletBack(); }
    static float PollEvery(const Arena::DeviceStart& s) { return Home::PollEvery(s); }
    static std::string ShortAddress(std::string_view a) { return Home::ShortAddress(a); }

    // The captain, its video and the hero picture.
    static const std::string& Captain(const Home& h) { return h.captain; }
    static std::vector<std::string> Available(Home& h) { return h.Available(); }
    static void ChangeCaptain(Home& h, int step) { h.ChangeCaptain(step); }
    static const Engine::TexturePtr& HeroLoop(const Home& h) { return h.loop.heroLoop; }
    static const Engine::TexturePtr& LoopTexture(const Home& h) { return h.loop.texture; }
    // Null while the loop holds no player. The loop keeps ownership, so callers must neither
    // delete the pointer nor hold it past a step that may replace the player.
    static Engine::VideoPlayer* LoopPlayer(const Home& h) { return h.loop.player.get(); }
    static Arena::LivingPicture* Hero(const Home& h) { return h.loop.hero.get(); }

    // The Cards tab.
    static const std::optional<std::string>& Selected(const Home& h) { return h.selected; }
    // Changes the field and draws nothing; follow it with Redraw to see the choice on the screen.
    // An empty optional clears the selection.
    static void Select(Home& h, std::optional<std::string> id) { h.selected = std::move(id); }
    static std::size_t LiveCards(const Home& h) { return h.liveCards.size(); }
    static std::string CardText(const Sim::CardDef& def) { return Home::CardText(def); }

    // The Shop tab.
    static const std::optional<std::string>& PendingOrder(const Home& h) { return h.shop.pendingOrder; }
    // As with Odds, a missing list and an empty one are told apart, and SameOffers takes the
    // optionals whole for that reason.
    static const std::optional<std::vector<Arena::OfferView>>& Offers(const Home& h) { return h.shop.offers; }
    static bool SameOffers(const std::optional<std::vector<Arena::OfferView>>& a,
                           const std::optional<std::vector<Arena::OfferView>>& b) {
        return Home::SameOffers(a, b);
    }
    static std::string Rupiah(int64_t idr) { return Home::Rupiah(idr); }

    // The pass page.
    static void OpenPass(Home& h) { h.OpenPass(); }
    static int ScrollToTier(const Home& h) { return h.scrollToTier; }
    static std::string DaysLeft(int64_t nowMs, int64_t endMs) { return Home::DaysLeft(nowMs, endMs); }
    static std::string RewardShort(const Arena::RewardView& r) { return Home::RewardShort(r); }
    static std::string RewardWords(const Arena::RewardView& r) { return Home::RewardWords(r); }

    // The wardrobe page.
    static void OpenWardrobe(Home& h) { h.OpenWardrobe(); }
    static const std::optional<std::string>& Trying(const Home& h) { return h.trying; }
    static const std::string& WardrobeKind(const Home& h) { return h.wardrobeKind; }
    static void Try(Home& h, const std::string& id) { h.Try(id); }
    static void WearCaptain(Home& h, const std::string& id) { h.WearCaptain(id); }
    // The strip's status for an item and its button's text (empty without one).
    static std::pair<std::string, std::string> ItemAction(Home& h, const Arena::CosmeticView& c) {
        // The button may be null. Its text is copied into the result, so the pair stays good after
        // the element itself is gone.
        auto [status, button] = h.ItemAction({}, c);
        return {status, button ? button->Text() : ""};
    }
    static std::string TileStatus(const Arena::CosmeticView& c) { return Home::TileStatus(c); }
    static std::vector<std::string> ShelfOrder(const std::vector<Arena::CosmeticView>& items) {
        std::vector<const Arena::CosmeticView*> in;
        // Home sorts pointers, so these point into `items`, which outlives the call. If the shelf
        // puts a, b, c in the order c, a, b, the result is the ids "c", "a", "b", which a test can
        // compare directly.
        for (const auto& c : items) in.push_back(&c);
        std::vector<std::string> out;
        for (const auto* c : Home::ShelfOrder(in)) out.push_back(c->id);
        return out;
    }
};

} // namespace Quildor::Testing
