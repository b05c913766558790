// Online play: connecting, the first lines of a connection, the server's lines and what the game
// does for each, the ping, reconnecting and rejoining, the pacing that follows the server's ticks,
// and the online tick with its hash line.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/net/HttpHost.h"
#include "engine/net/Uri.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "net/LockstepClient.h"
#include "net/NetClient.h"
#include "net/Wire.h"
#include "render/Bodies.h"
#include "sound/Sound.h"

namespace Quildor::Arena {
namespace {

std::string Trimmed(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// The meta-game service's base for a battle server's address, as the meta client derives it.
std::optional<std::string> ServiceBase(std::string_view wsUrl) {
    const std::optional<Engine::Uri> uri = Engine::Uri::TryParse(Trimmed(wsUrl));
    if (!uri) return std::nullopt;
    const std::string scheme = uri->Scheme == "wss" ? "https" : "http";
    // A written port is kept, and so is a nonzero one from the parser; otherwise the new scheme's
    // default is used. PollNet compares the result with meta->Base() for equality, so both must be
    // formed alike: a wss address with port 8443 gives https with port 8443.
    const std::uint16_t port = uri->PortWritten || uri->Port != 0 ? uri->Port : Engine::DefaultPort(scheme);
    return scheme + "://" + uri->HostForAddress() + ":" + std::to_string(port);
}

} // namespace

std::string ArenaGame::ChestTitle(std::string_view kind) {
    if (kind == "taiko") return "Taiko Chest";
    if (kind == "golden") return "Golden Shrine Chest";
    if (kind == "mikoshi") return "Mikoshi Chest";
    return "Paper Lantern Chest";
}

void ArenaGame::StartOnline(const std::string& url) {
    CloseNet();
    modes.serverUrl = url;
    // The new lockstep client does not hold the match on screen, so a practice match shown while
    // connecting stays offline until React takes over the server's match.
    link.lockstep = std::make_unique<Sim::Net::LockstepClient>();
    link.netDropped = false;
    modes.online = true;
    link.joinSent = false;
    link.reconnectAt = -1;
    link.retrying = false;
    link.net = std::make_unique<NetClient>(url);
    hud->ShowMenu(true, "Connecting\u2026");
    Engine::Log("Quildor online: connecting to " + url);
}

// Leaves the lockstep client with its token and match in place, so PollNet can still rejoin;
// LeaveOnline drops that too. It also cancels a pending retry, so a caller that wants one must set
// reconnectAt afterwards.
void ArenaGame::CloseNet() {
    // The connection's threads end promptly once it is disposed of.
    link.net.reset();
    link.reconnectAt = -1;
}

void ArenaGame::LeaveOnline() {
    CloseNet();
    modes.online = false;
    link.retrying = false;
    link.lockstep.reset();
}

void ArenaGame::Online(const std::string& typed) {
    const std::string url = Trimmed(typed);
    if (!Allowed(*resources, url)) return;
    // The meta client follows the new server first, so that no account of the old one is offered
    // to the new host.
    try {
        meta->SetServer(url);
    } catch (const Engine::UriFormatError&) {
        hud->ShowMenu(true, "That is not a server address");
        return;
    }
    // Reached only once SetServer has accepted the address, so a malformed one is neither saved
    // nor connected to.
    modes.serverUrl = url;
    platform.Settings.SetString("server", url);
    SaveSettings();
    StartOnline(url);
}

void ArenaGame::Emote(const std::string& id) {
    // Offline (a practice match kept while connecting included) the player's own bubble shows at
    // once; online only the server's echo shows it.
    if (!ShownMatchIsOnline()) {
        hud->ShowEmote(true, id);
        return;
    }
    if (link.net && link.net->Open()) link.net->Send(Sim::Net::Wire::Emote(id));
}

bool ArenaGame::ShownMatchIsOnline() const {
    // Compares the match objects and not just the online flag: between connecting and the start
    // line, modes.online is already true while the screen may still show a practice match.
    return modes.online && link.lockstep && modes.match && link.lockstep->Match() == modes.match;
}

void ArenaGame::PollNet() {
    platform.Http.Poll();
    const float now = Unscaled();
    if (link.net) {
        NetClient& client = *link.net;
        if (client.Open() && !link.joinSent) {
            // StartOnline and the retry below both clear joinSent, so each new connection opens
            // with the same order of lines: the hello if it is allowed, then a rejoin or a join.
            link.joinSent = true;
            // The account's hello only to the host the meta client speaks for: never an old
            // server's secret to a new one.
            if (const auto hello = meta->HelloLine();
                hello && meta->Base() && meta->Base() == ServiceBase(modes.serverUrl))
                client.Send(*hello);
            // The lockstep client outlives a lost connection, so its token turns the next opening
            // into a rejoin of the same match instead of a new join.
            if (const auto& token = link.lockstep->Token()) {
                client.Send("rejoin " + *token);
            } else {
                const auto& profile = meta->Profile();
                const std::string name = profile && !profile->name.empty() ? profile->name : "Player";
                client.Send(Sim::Net::Wire::Join(name, MyDeck(), Home::ChosenCaptain(platform.Settings)));
            }
            link.pingAt = now;
        }
        std::string line;
        while (link.net && link.net->TryReceive(line)) {
            std::string verb;
            try {
                // A line that cannot be handled is logged and skipped, so one bad line does not
                // end the connection.
                verb = link.lockstep->Handle(line);
            } catch (const std::exception& e) {
                Engine::Log("Quildor online: bad line '" + line + "': " + e.what());
                continue;
            }
            if (!React(verb)) return;
        }
        if (!link.net) return;
        if (link.net->Open() && now >= link.pingAt) {
            link.pingAt = now + 2;
            link.net->Send("ping " + std::to_string(static_cast<std::int64_t>(host->RealTime() * 1000)));
        }
        if (link.net->Closed()) {
            const std::string error = link.net->Error().value_or("closed");
            CloseNet();
            // Live means a token is held and the match on screen is the server's and not over, so
            // a retry is due in one second. Without a token the player never got a match, and
            // online play ends. A finished match with a token takes neither branch and stays on
            // screen.
            const bool live = modes.online && link.lockstep && link.lockstep->Token() && modes.match &&
                              link.lockstep->Match() == modes.match && !modes.match->Ended;
            if (live) {
                link.reconnectAt = now + 1;
                hud->SetStatus("Reconnecting\u2026");
                if (link.retrying) {
                    // An attempt closed again without resuming: the menu offers a way out while
                    // the retries go on.
                    hud->ShowMenu(true, "Reconnecting\u2026");
                } else {
                    Engine::Log("Quildor online: connection lost at tick " +
                                std::to_string(modes.match->Tick) + " (" + error + "); rejoining");
                }
            } else if (modes.online && link.lockstep && !link.lockstep->Token()) {
                modes.online = false;
                hud->ShowMenu(true, "Could not reach the server (" + error + ")");
                Engine::Log("Quildor online: could not reach the server (" + error + ")");
            }
        }
        return;
    }
    if (modes.online && link.reconnectAt >= 0 && now >= link.reconnectAt) {
        // The lockstep client is not replaced, so the retry still has its token. The retrying flag
        // stays set until a start or resume, so if this attempt closes too, the menu appears while
        // further retries go on.
        link.reconnectAt = -1;
        link.joinSent = false;
        link.retrying = true;
        link.net = std::make_unique<NetClient>(modes.serverUrl);
    }
}

bool ArenaGame::React(const std::string& verb) {
    Sim::Net::LockstepClient& ls = *link.lockstep;
    if (verb == "start" || verb == "resume") {
        // Start and resume share this path. The values are copied into modes first because SetUp
        // builds from them, and SetUp itself tells the two apart by the match's tick.
        modes.local = ls.You();
        modes.match = ls.Match();
        modes.seed = ls.Seed();
        modes.opponentName = ls.Names[static_cast<std::size_t>(1 - ls.You())];
        // The match on screen is the server's now: a practice bot kept while connecting goes.
        modes.bot.reset();
        DropBotTask();
        SetUp();
        link.retrying = false;
        hud->ShowMenu(false, "");
        if (verb == "resume") hud->Toast("Back in the match");
        Engine::Log("Quildor online: " + verb + " " + ls.MatchId().value_or("") + " as seat " +
                    std::to_string(ls.You()) + " vs " + modes.opponentName + ", at tick " +
                    std::to_string(modes.match->Tick));
    } else if (verb == "update") {
        Engine::Log("Quildor online: the server plays rules " + std::to_string(ls.UpdateRules()) +
                    ", this build " + std::to_string(Sim::Net::Wire::RulesVersion));
        CloseNet();
        modes.online = false;
        GoHome();
        // CloseNet and GoHome leave the lockstep client alive, so ls can still be read here. The
        // false return makes PollNet stop, since the connection it was reading is gone.
        home->ShowUpdate(ls.UpdateRules());
        return false;
    } else if (verb == "queued") {
        hud->ShowMenu(true, "Looking for an opponent\u2026");
    } else if (verb == "emote") {
        if (ls.EmoteSeat >= 0) hud->ShowEmote(ls.EmoteSeat == modes.local, ls.Emote);
    } else if (verb == "peer") {
        if (ls.OpponentAway()) {
            hud->SetStatus(modes.opponentName + " lost the connection\u2026");
        } else {
            hud->SetStatus("");
            hud->Toast(modes.opponentName + " is back");
        }
    } else if (verb == "reward") {
        RewardTexts();
    } else if (verb == "pong") {
        // The round trip is the clock now minus the number the pong carries, both in milliseconds:
        // 5080 now against 5000 gives 80.
        link.rttMs = static_cast<float>(host->RealTime() * 1000 - static_cast<double>(ls.PongMs()));
    } else if (verb == "desync") {
        Engine::Log("Quildor online: desync reported at tick " +
                    (modes.match ? std::to_string(modes.match->Tick) : std::string()) + "; rejoining");
        // Just the connection is cut. The token and match stay, so once PollNet finds the
        // connection closed it goes through the same retry as any lost connection.
        if (link.net) link.net->Abort();
    } else if (verb == "denied") {
        input.flightCard = -1;
        const bool gone = ls.LastDenied() == "unknown match";
        hud->Toast(gone ? std::string("That match is over") : ls.LastDenied().value_or(""));
        sound->Play(Sound::Deny, 0.6f);
        if (gone) {
            // The match is gone from the server: online play ends, the match stays as it stood.
            Engine::Log("Quildor online: the match is over on the server");
            CloseNet();
            modes.online = false;
            hud->ShowMenu(true, "The match is over.");
            return false;
        }
    }
    return true;
}

void ArenaGame::RewardTexts() {
    const Sim::Net::LockstepClient& ls = *link.lockstep;
    const std::string chestLine =
        ls.RewardChest.empty() ? std::string() : "\n" + ChestTitle(ls.RewardChest) + "!";
    if (ls.RewardCapped) {
        timing.endExtra = "No rewards: you already beat this player 3 times today";
        timing.endChest.clear();
    } else {
        // A negative number brings its own minus sign, so the plus is added for zero and gains: 30
        // reads +30 and -12 stays -12.
        timing.endExtra = (ls.RewardTrophies >= 0 ? "+" : "") + std::to_string(ls.RewardTrophies) +
                          " Vadeve  \u00b7  +" + std::to_string(ls.RewardCoins) + " coins" + chestLine;
        timing.endChest = ls.RewardChest;
    }
    timing.endStamps = ls.RewardStamps;
    std::vector<std::string> notes;
    if (ls.RewardFirstWin > 0) notes.push_back("First win of the day +" + std::to_string(ls.RewardFirstWin));
    if (ls.RewardRally > 0) notes.push_back("Stamp rally +" + std::to_string(ls.RewardRally));
    if (ls.RewardRallyGems > 0)
        notes.push_back("Rally card done: +" + std::to_string(ls.RewardRallyGems) + " gems");
    if (ls.RewardWelcome > 0) notes.push_back("Welcome +" + std::to_string(ls.RewardWelcome));
    if (ls.RewardWelcomeChest) notes.push_back("Welcome chest: 3 min");
    for (const std::string& id : ls.RewardNewCards) notes.push_back("New card: " + Hud::ShortName(id));
    std::string joined;
    for (const std::string& n : notes) joined += (joined.empty() ? "" : "  \u00b7  ") + n;
    timing.endStampNote = notes.empty() ? std::string("Roreduv Ador stamps") : joined;
    // Before the result screen the texts wait for it; otherwise they go to the screen at once.
    if (timing.endAt >= 0)
        timing.endExtraWaiting = true;
    else
        hud->SetEndExtra(timing.endExtra, timing.endChest, timing.endStamps,
                         timing.endStampNote.value_or(""));
}

// Spends frame time on the server's ticks, running slightly fast or slow to hold the backlog near
// netTarget. A higher target rides out uneven arrival at the price of more delay.
void ArenaGame::FollowServer(float dt) {
    Sim::Net::LockstepClient& ls = *link.lockstep;
    link.stepsThisFrame = 0;
    int behind = ls.Behind();
    // A backlog of 21 ticks or more is not played out at normal pace: up to 120 are stepped in one
    // frame until it is down to netTarget. The accumulator is then emptied, so leftover time adds
    // no further steps.
    if (behind >= 21) {
        // Catch-up only steps what can be stepped: none past the end, so no hash line twice.
        for (int i = 0; i < 120 && link.netTarget < static_cast<float>(ls.Behind()) && ls.CanStep(); ++i) {
            StepOnline();
            ++link.stepsThisFrame;
            // If a step has dropped the lockstep client, ls refers to a destroyed object, so this
            // must return before ls is used again.
            if (!link.lockstep) return;
        }
        timing.acc = 0;
    }
    behind = ls.Behind();
    // Each tick away from the target changes the speed by 4%, held between 0.92 and 1.1. With a
    // target of 2, a backlog of 1 gives 0.96 and one of 5 gives 1.12, cut to 1.1. With a target of
    // 5, an empty backlog gives 0.92 and not 0.8.
    const float rate = (static_cast<float>(behind) - link.netTarget) * 0.04f;
    const float factor = rate < -0.08f ? 0.92f : 1 + std::min(rate, 0.1f);
    timing.acc += factor * dt;
    // While hitStop is above 0 no tick is stepped and the time stays in the accumulator;
    // MaxStepsPerFrame limits how much is made up in one frame.
    while (timing.acc >= TickSeconds && link.stepsThisFrame < MaxStepsPerFrame && ls.CanStep() &&
           timing.hitStop <= 0) {
        timing.acc -= TickSeconds;
        StepOnline();
        ++link.stepsThisFrame;
        if (!link.lockstep) return;
    }
    if (!ls.CanStep() && timing.acc >= TickSeconds) {
        // A tick is due but cannot be stepped yet. The target rises once per dry spell, up to 6,
        // because netDry stays set until a frame that is not short. Capping the accumulator at
        // 0.075 seconds keeps a long wait from turning into a burst of steps.
        if (!link.netDry) link.netTarget = std::min(link.netTarget + 1, 6.0f);
        link.netDry = true;
        timing.acc = std::min(timing.acc, 0.075f);
    } else {
        link.netDry = false;
    }
    // The target drops by one, to no less than 1, after more than 6 unbroken seconds with the
    // backlog over a tick above it. With a target of 2 that takes a backlog of at least 4, and one
    // frame at 3 or less restarts the count.
    if (static_cast<float>(behind) > link.netTarget + 1) {
        link.netCalm += dt;
        if (link.netCalm > 6) {
            link.netTarget = std::max(link.netTarget - 1, 1.0f);
            link.netCalm = 0;
        }
    } else {
        link.netCalm = 0;
    }
}

void ArenaGame::StepOnline() {
    Sim::Net::LockstepClient& ls = *link.lockstep;
    Sim::Match& m = *ls.Match();
    // The automatic player decides when at most one tick is left to catch up, so it does not act
    // on an old state, and it waits while an earlier demoPlay is still pending.
    if (modes.autoBot && !input.demoPlay && ls.Behind() <= 1 && !m.Ended) {
        if (const std::optional<Sim::PlayInput> p = modes.autoBot->Decide(m); p && !m.CheckPlay(*p)) {
            input.demoPlay = p;
            input.demoT = 0.6f;
        }
    }
    Bodies& bodies = *modes.bodies;
    bodies.BeforeStep();
    const std::vector<Sim::SimEvent>& events = ls.Step();
    // Events are handled between Sync and Sweep, so they meet bodies already brought to the new
    // tick and not yet swept.
    bodies.Sync(m);
    for (const Sim::SimEvent& e : events) {
        bodies.Handle(e, m);
        OnEvent(e);
    }
    bodies.Sweep();
    if (link.net) {
        if (const auto hash = ls.HashLine()) link.net->Send(*hash);
    }
    // The netDropped flag makes this fire once per StartOnline; without it the rejoined connection
    // would be cut again at its next tick.
    if (args.netDropAt >= 0 && !link.netDropped && m.Tick >= args.netDropAt && link.net) {
        link.netDropped = true;
        Engine::Log("Quildor online: dropping the connection at tick " + std::to_string(m.Tick) +
                    " (-netdrop)");
        link.net->Abort();
    }
}

} // namespace Quildor::Arena
