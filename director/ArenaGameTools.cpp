// Developer tools: frame statistics and the screenshots of a match at chosen times and at its end.
#include <algorithm>
#include <cstdio>
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/Log.h"
#include "meta/MetaApi.h"
#include "render/Fx.h"

namespace Quildor::Arena {
namespace {

std::string Fixed(double v, int digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

std::string Numbered(std::string path, int n) {
    const std::string number = std::to_string(n);
    // The search resumes behind the digits just put in, so every {n} in the path is replaced once:
    // a{n}-{n}.png with 12 gives a12-12.png. A path without {n} comes back unchanged, and each
    // shot then goes to the same name.
    for (std::size_t at = path.find("{n}"); at != std::string::npos;
         at = path.find("{n}", at + number.size()))
        path.replace(at, 3, number);
    return path;
}

} // namespace

// Gathers frames until at least one second has passed, then publishes the figures of that window
// and starts anew. The count is divided by the time really gathered, so 61 frames in 1.02 s read
// as 59.8.
void ArenaGame::Measure(float dt) {
    tools.fpsT += dt;
    tools.fpsFrames += 1;
    tools.worstWindow = std::max(tools.worstWindow, dt * 1000);
    if (tools.fpsT < 1) return;
    tools.worstMs = tools.worstWindow;
    tools.fps = tools.fpsFrames / tools.fpsT;
    tools.fpsT = 0;
    tools.fpsFrames = 0;
    tools.worstWindow = 0;
}

void ArenaGame::Snapshots() {
    if (!args.snapshotPath) return;
    const float now = Unscaled();
    // Once quitAt is set no more shots are taken; further calls only wait for that time and then
    // end the run.
    if (tools.quitAt >= 0) {
        if (now >= tools.quitAt) host->Quit(tools.shotFailed ? 1 : 0);
        return;
    }
    if (tools.shotIndex < static_cast<int>(args.shotTimes.size()) &&
        timing.matchTime >= args.shotTimes[static_cast<std::size_t>(tools.shotIndex)]) {
        ++tools.shotIndex;
        Capture();
    }
    if (tools.endSnapshotAt >= 0 && now >= tools.endSnapshotAt) {
        tools.endSnapshotAt = -1;
        Capture();
        // The half second leaves room for the host to draw and save the shot, so that its callback
        // can set shotFailed before the exit code is chosen.
        tools.quitAt = now + 0.5f;
    }
}

void ArenaGame::Capture() {
    const int n = ++tools.snapshotCount;
    const std::string path = Numbered(args.snapshotPath.value_or("{n}.png"), n);
    const Sim::Match* m = modes.match.get();
    // The line is put together at the request, so its numbers belong to this moment although it is
    // logged after saving. Without a match the tick, bodies and energy read 0.
    const std::string line =
        "Quildor arena snapshot " + std::to_string(n) + ": match " + Fixed(timing.matchTime, 1) +
        " s, tick " + std::to_string(m ? m->Tick : 0) + ", FPS " + Fixed(tools.fps, 0) + ", slowest " +
        Fixed(tools.worstMs, 1) + " ms, bot " + Fixed(stepping.botMs, 1) + " ms (max " +
        Fixed(stepping.botMax, 1) + "), bodies " + std::to_string(m ? m->Entities.size() : 0) + ", fx " +
        std::to_string(modes.fx ? modes.fx->Live() : 0) + ", energy " +
        std::to_string(m ? m->Players[static_cast<std::size_t>(modes.local)].Energy : 0);
    host->RequestScreenshot(path, [this, line, path](Engine::Result<> saved) {
        if (saved) {
            Engine::Log(line);
            return;
        }
        // A shot that is not on disk is a failed run, whatever else went well.
        Engine::Log("Quildor: could not write " + path + ": " + saved.Error());
        tools.shotFailed = true;
    });
}

void ArenaGame::HomeShots() {
    if (args.homeShots.empty() || !args.snapshotPath || !meta->Profile()) return;
    const float now = Unscaled();
    if (tools.homeShotAt < 0) tools.homeShotAt = now + 1.5f;
    if (now < tools.homeShotAt) return;
    // Tabs that are not there are passed over at once.
    while (tools.homeShotIndex < static_cast<int>(args.homeShots.size())) {
        const int tab = args.homeShots[static_cast<std::size_t>(tools.homeShotIndex++)];
        if (tab < 0 || tab > Home::WardrobeTab) {
            Engine::Log("Quildor home snapshot: there is no tab " + std::to_string(tab) + "; skipped");
            continue;
        }
        home->ShowTabForCheck(tab);
        tools.homeShotAt = now + 2;
        // The shot comes 1.2 s after the tab is shown and 0.8 s before the next one may replace
        // it. After the last tab the same 2 s hold back the Quit below.
        host->Later(1.2, [this, tab] { CaptureHome(tab); });
        return;
    }
    host->Quit(tools.shotFailed ? 1 : 0);
}

void ArenaGame::CaptureHome(int tab) {
    // The count is shared with Capture, so file numbers run on across both kinds of shot.
    const int n = ++tools.snapshotCount;
    const std::string path = Numbered(args.snapshotPath.value_or("{n}.png"), n);
    // The profile is read again because time has passed since HomeShots tested it; if it is gone,
    // id and trophies are left blank.
    const std::optional<ProfileView>& profile = meta->Profile();
    const std::string line = "Quildor home snapshot " + std::to_string(n) + ": tab " + std::to_string(tab) +
                             ", profile " + (profile ? profile->id : std::string()) + ", trophies " +
                             (profile ? std::to_string(profile->trophies) : std::string());
    host->RequestScreenshot(path, [this, line, path](Engine::Result<> saved) {
        if (saved) {
            Engine::Log(line);
            return;
        }
        Engine::Log("Quildor: could not write " + path + ": " + saved.Error());
        tools.shotFailed = true;
    });
}

} // namespace Quildor::Arena
