// Practice matches, the match set-up, the player's deck, card art and the practice ladder.
#include <algorithm>
#include <exception>
#include <set>
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "home/Home.h"
#include "meta/MetaApi.h"
#include "net/LockstepClient.h"
#include "net/NetClient.h"
#include "net/Wire.h"
#include "render/Ambience.h"
#include "render/ArtKit.h"
#include "render/Board.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/Looks.h"
#include "render/UnitLibrary.h"
#include "render/UnitRegistry.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sim/Decks.h"
#include "sim/MatchRunner.h"
#include "sound/Sound.h"

namespace Quildor::Arena {

int ArenaGame::PracticeLevel(const Engine::SettingsStore& settings) {
    // Clamped on reading as well as on writing, so a stored value outside 0 to 2 cannot reach
    // LevelNames as an index.
    return std::clamp(settings.GetInt("practiceLevel", 0), 0, 2);
}

void ArenaGame::SetPracticeLevel(Engine::SettingsStore& settings, int level) {
    settings.SetInt("practiceLevel", std::clamp(level, 0, 2));
    (void)settings.Save();
}

// A win goes up one level, capped at 2, and clears the losses; a second loss goes down one,
// floored at 0. From level 1, a first loss stores practiceLosses 1, and the next stores level 0
// and losses 0. A draw saves nothing, so a loss before it still counts.
void ArenaGame::PracticeResult(Engine::SettingsStore& settings, bool won, bool lost) {
    const int level = PracticeLevel(settings);
    if (won) {
        settings.SetInt("practiceLevel", std::min(level + 1, 2));
        settings.SetInt("practiceLosses", 0);
    } else if (lost) {
        const int losses = settings.GetInt("practiceLosses", 0) + 1;
        if (losses >= 2) {
            settings.SetInt("practiceLevel", std::max(level - 1, 0));
            settings.SetInt("practiceLosses", 0);
        } else {
            settings.SetInt("practiceLosses", losses);
        }
    } else {
        return;
    }
    (void)settings.Save();
}

std::vector<int> ArenaGame::MyDeck() const {
    // A profile deck that is not eight cards long, is rejected by MatchRunner::Deck or holds a
    // hidden card falls through to PlayerDeck at the end.
    if (meta && meta->Profile() && meta->Profile()->deck.size() == 8) {
        const std::vector<std::string>& ids = meta->Profile()->deck;
        try {
            std::vector<std::string_view> views(ids.begin(), ids.end());
            std::vector<int> deck = Sim::MatchRunner::Deck(views);
            const auto unusable =
                std::find_if(deck.begin(), deck.end(), [](int c) { return Sim::Cards::Get(c).Hidden; });
            if (unusable == deck.end()) return deck;
            Engine::Log("Quildor arena: the profile's deck holds " + Sim::Cards::Get(*unusable).Id +
                        ", which cannot be in a deck; playing the default deck");
        } catch (const std::invalid_argument& e) {
            Engine::Log(std::string("Quildor arena: the profile's deck is unusable (") + e.what() +
                        "); playing the default deck");
        }
    }
    return Sim::MatchRunner::Deck(PlayerDeck);
}

Engine::SpritePtr ArenaGame::CardArt(int card) const {
    if (card < 0 || card >= Sim::Cards::Count) return nullptr;
    const Sim::CardDef& def = Sim::Cards::Get(card);
    if (def.Kind == Sim::CardKind::Spell) {
        if (!registry) return nullptr;
        // Spells without a case below share this effect.
        std::string_view name = "impact-star";
        if (def.Id == "hanabi")
            name = "hanabi-burst";
        else if (def.Id == "kaze")
            name = "whirlwind";
        else if (def.Id == "hitodama")
            name = "hitodama";
        else if (def.Id == "uchiage")
            name = "firework-shell";
        return registry->Effect(name);
    }
    const std::string id = def.Id == "gashadokuro-skull" ? std::string("gashadokuro") : def.Id;
    // Null is also the answer when the kit has frames for the card, so callers must not read it as
    // an unknown card.
    if (kit && kit->CardFrames(id)) return nullptr;
    const Art::UnitArtPtr art = Art::UnitLibrary::Get(id);
    if (!art) return nullptr;
    const Art::ClipArt* clip = art->Get("idle");
    if (!clip) clip = art->Get("hover");
    if (!clip) return nullptr;
    return clip->Frame(0, 0);
}

void ArenaGame::DropBotTask() {
    // Dropped, not awaited: the think runs to its end on its own bot and its own copy.
    stepping.botTask = {};
}

void ArenaGame::DropMatchScene() {
    // The parts go first: the bodies hand their sprites back to the effects, all under the root.
    modes.bodies.reset();
    modes.ambience.reset();
    modes.fx.reset();
    modes.board.reset();
    preview = Placement{};
    // The handle may give null, so SetUp and GoHome can both call this when no scene has been
    // built yet.
    if (Engine::SceneObject* w = modes.world.Get()) w->Destroy();
    modes.world = {};
}

void ArenaGame::GoHome() {
    timing.endExtraWaiting = false;
    timing.endAt = -1;
    hud->ShowMenu(false, "");
    hud->HideEnd();
    DropMatchScene();
    modes.match.reset();
    // Art is released after the scene and the match are dropped, so that what they held can count
    // as unused.
    Art::UnitLibrary::FreeUnused();
    kit->Loader().ReleaseUnused();
    home->Show(true, modes.serverUrl);
    sound->Music("home", 0.4f);
    meta->SignIn([this](bool ok) {
        if (!ok) home->Toast(meta->Error().value_or(""));
    });
    meta->CheckVersion([this](std::int32_t rules) {
        // A negative number brings up no update notice, and neither does a version equal to this
        // build's.
        if (rules >= 0 && rules != Sim::Net::Wire::RulesVersion) home->ShowUpdate(rules);
    });
}

void ArenaGame::NewPractice(std::uint32_t s) {
    // With the connection closed and the lockstep client gone, ShownMatchIsOnline is false, so
    // plays in the new match go to stepping.pending and not to a server.
    CloseNet();
    modes.online = false;
    link.lockstep.reset();
    modes.seed = s;
    modes.local = platform.PracticeSeat == 1 ? 1 : 0;
    // A tool run plays the strongest bot and leaves the player's ladder alone.
    const bool forced = args.autoplay || args.dragTest || args.snapshotPath;
    modes.level = forced ? 2 : PracticeLevel(platform.Settings);
    modes.ladder = !forced;
    // The deck pick and the bot are seeded with different mixes of s, so each has its own run of
    // random numbers while both still follow from the one match seed.
    Sim::Rng deckRng(s ^ 0x5bd1e995u);
    const std::vector<int> botDeck = Sim::Decks::ForBot(modes.level, deckRng);
    const std::vector<int> playerDeck = MyDeck();
    // Decks go in seat order, so the player's deck comes second when the player sits in seat 1.
    modes.match = modes.local == 0 ? std::make_shared<Sim::Match>(s, playerDeck, botDeck)
                                   : std::make_shared<Sim::Match>(s, botDeck, playerDeck);
    modes.bot =
        std::make_shared<Sim::Bot>(1 - modes.local, s ^ 0x9e3779b9u, Sim::BotSettings::Practice(modes.level));
    // A think begun for the previous bot is dropped here, so its answer cannot be taken for the
    // new one's.
    DropBotTask();
    modes.opponentName = std::string(LevelNames[static_cast<std::size_t>(modes.level)]);
    // SetUp reads the match, seat, seed, online flag and opponent name from modes, so they are all
    // set before it. React keeps the same order.
    SetUp();
    const Sim::Match& m = *modes.match;
    const auto you = static_cast<std::size_t>(modes.local);
    Engine::Log("Quildor arena: practice match " + std::to_string(s) + ", you " +
                Sim::Decks::Describe(m.Players[you].Deck) + " vs bot " +
                Sim::Decks::Describe(m.Players[1 - you].Deck));
}

void ArenaGame::DressSides() {
    const ProfileView* profile = meta->Profile() ? &*meta->Profile() : nullptr;
    Looks::FromProfile(profile);
    // An online match for which the lockstep client holds no looks is dressed like a practice
    // match.
    if (modes.online && link.lockstep && link.lockstep->HasLooks()) {
        const auto& words = link.lockstep->Looks;
        Looks::Own = Looks::FromWire(words[static_cast<std::size_t>(modes.local)]);
        Looks::Enemy = Looks::FromWire(words[static_cast<std::size_t>(1 - modes.local)]);
    } else {
        Looks::Own = Looks::Mine(profile, Home::ChosenCaptain(platform.Settings));
        Looks::Enemy = Looks::Side{};
        // The opponent gets a different captain from the player's: tanuki meets kitsune, and any
        // other choice meets tanuki.
        Looks::Enemy.Captain = Looks::Own.Captain == "tanuki" ? "kitsune" : "tanuki";
    }
    Bodies::OwnCaptain = Looks::Own.Captain;
    Bodies::SetEnemyCaptain(Looks::Enemy.Captain);
    Bodies::OwnHall = Looks::Own.Hall;
    Bodies::EnemyHall = Looks::Enemy.Hall;
    // HalfGlow is indexed by seat, not by own and enemy: for a player in seat 1 the own glow goes
    // to index 1 and the enemy's to index 0.
    Ambience::HalfGlow[static_cast<std::size_t>(modes.local)] = Looks::Glow(Looks::Own.Lantern);
    Ambience::HalfGlow[static_cast<std::size_t>(1 - modes.local)] = Looks::Glow(Looks::Enemy.Lantern);
    hud->SetLanterns(Looks::Lantern(*kit, Looks::Own.Lantern, true),
                     Looks::Lantern(*kit, Looks::Own.Lantern, false),
                     Looks::Lantern(*kit, Looks::Enemy.Lantern, true),
                     Looks::Lantern(*kit, Looks::Enemy.Lantern, false), Looks::Glow(Looks::Own.Lantern));
    // The tool runs that play by themselves keep the wheel away.
    const bool emotes = !args.autoplay && !args.snapshotPath;
    hud->SetEmotes(emotes, Looks::Wheel, [this](std::string_view id) -> std::string {
        const std::optional<CosmeticView> item = meta->Item(id);
        return item ? item->name : std::string();
    });
}

void ArenaGame::LoadMatchArt() {
    // The captains come from Bodies, so DressSides must have run for this match. The skull card is
    // folded into gashadokuro just as in CardArt, so the name kept is the name asked for later.
    std::set<std::string, std::less<>> keep{Bodies::OwnCaptain, std::string(Bodies::EnemyCaptain())};
    for (const Sim::PlayerState& p : modes.match->Players) {
        for (const int card : p.Deck) {
            const std::string& id = Sim::Cards::Get(card).Id;
            keep.insert(id == "gashadokuro-skull" ? std::string("gashadokuro") : id);
        }
    }
    Art::UnitLibrary::KeepOnly(keep);
    Art::UnitLibrary::Get(Bodies::OwnCaptain);
    Art::UnitLibrary::Get(Bodies::EnemyCaptain());
    for (const std::string& id : keep) Art::UnitLibrary::Prefetch(id);
}

// Builds the scene and resets the per-match state for whatever modes.match holds, new or resumed.
// The order matters: the old scene goes first, Fx exists before Bodies because Bodies takes a
// reference to it, and DressSides comes before LoadMatchArt, which reads the captains it sets.
void ArenaGame::SetUp() {
    View::Flip = modes.local == 1;
    pacer->Reset();

    DropMatchScene();
    Engine::SceneObject& world = host->Scene().Create("World");
    modes.world = world.Handle();
    modes.board = std::make_unique<Board>(world, *kit);
    modes.fx = std::make_unique<Fx>(world, *kit, registry.get());
    DressSides();
    if (kit->Surroundings()) modes.ambience = std::make_unique<Ambience>(world, *kit, &host->MainCamera());
    LoadMatchArt();
    const Sim::Match& m = *modes.match;
    modes.bodies = std::make_unique<Bodies>(world, *kit, *modes.fx, *sound, registry.get(), modes.local);
    // The bodies are brought up from the match state alone, with no events, which is how a resumed
    // match gets its units and ruins.
    modes.bodies->Sync(m);
    modes.bodies->AddRuins(m);
    modes.bodies->Sweep();
    if (modes.ambience) {
        // A resumed match shows its fallen towers' darkness at once.
        for (const Bodies::Body& b : modes.bodies->Towers())
            if (b.ruined) modes.ambience->TowerFell(b.cur, true);
    }
    modes.autoBot = args.autoplay ? std::make_unique<Sim::Bot>(modes.local, modes.seed ^ 0x85ebca6bu,
                                                               Sim::BotSettings::Default())
                                  : nullptr;

    // The ghosts lived under the old root.
    preview = Placement{};

    timing.acc = 0;
    timing.lastSecond = -1;
    // Derived from the tick, so a resumed match starts its clock where it stands and not at zero.
    timing.matchTime = static_cast<float>(modes.match->Tick) / Sim::Match::TicksPerSecond;
    stepping.pending.clear();
    stepping.log.clear();
    input.sentCards.clear();
    input.dragSlot = -1;
    input.selected = -1;
    input.flightCard = -1;
    input.demoPlay.reset();
    timing.traumaOnRelease = 0;
    timing.hitStop = 0;
    timing.slowT = -1;
    timing.pushT = -1;
    timing.trauma = 0;
    timing.lastFallTick = -1;
    timing.endAt = -1;
    timing.resultShown = false;
    timing.endExtraWaiting = false;
    timing.endStamps = -1;
    timing.endStampNote.reset();
    // Pacing begins by aiming to stay two ticks behind the server; FollowServer later moves this
    // between 1 and 6.
    link.netTarget = 2;
    link.netCalm = 0;
    link.netDry = false;

    timing.countdownShown = -1;
    // Only a match at tick 0 counts down. The input code tests for a countdown above 0, so with -1
    // a resumed match can be played at once.
    timing.countdown = modes.match->Tick == 0 ? CountdownTime : -1;

    hud->HideEnd();
    const auto you = static_cast<std::size_t>(modes.local);
    hud->SetCrowns(m.Players[you].Crowns, m.Players[1 - you].Crowns);
    const ProfileView* profile = meta->Profile() ? &*meta->Profile() : nullptr;
    hud->SetNames(profile && !profile->name.empty() ? profile->name : std::string("You"), modes.opponentName);
    hud->SetStatus("");

    // This also empties the queue. Lessons still waiting in it were not yet marked in the
    // settings, so a later match can teach them.
    lessons = Lessons{};

    if (!modes.match->Ended) sound->Music("battle", 0.32f, 88);
}

} // namespace Quildor::Arena
