// Developer tools: frame statistics and the screenshots of a match at chosen times and at its end.
#include <algorithm>
#include <cstdio>
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/Log.h"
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
    for (std::size_t at = path.find("{n}"); at != std::string::npos;
         at = path.find("{n}", at + number.size()))
        path.replace(at, 3, number);
    return path;
}

} // namespace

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
        tools.quitAt = now + 0.5f;
    }
}

void ArenaGame::Capture() {
    const int n = ++tools.snapshotCount;
    const std::string path = Numbered(args.snapshotPath.value_or("{n}.png"), n);
    const Sim::Match* m = modes.match.get();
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

} // namespace Quildor::Arena
