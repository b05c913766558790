// Frame statistics and the snapshot run.
#include <algorithm>
#include <cstdio>

#include "bench/ArenaBench.h"
#include "engine/core/Log.h"

namespace Quildor::Bench {

// Turns frame times into figures and runs the timed screenshots. Measure publishes a window only
// once it has lasted a second, so Overlay and Snapshot read the last finished window, and zeros
// before that. Snapshot works through SnapshotTimes, then sets quitAt, after which it only waits
// to quit. A failed write reaches the exit code through shotFailed.
void ArenaBench::Measure(float dt) {
    fpsTimer += dt;
    fpsFrames += 1;
    worstWindow = std::max(worstWindow, 1000 * dt);
    if (fpsTimer >= 1) {
        // The window's real length is the divisor, as it usually overshoots: 50 frames in 1.02 s
        // give about 49.
        fps = fpsFrames / fpsTimer;
        worstMs = worstWindow;
        fpsTimer = fpsFrames = worstWindow = 0;
    }
}

namespace {

std::string Numbered(std::string path, int n) {
    const std::string number = std::to_string(n);
    // The search resumes after the inserted digits. A path without the mark comes back unchanged,
    // so the snapshots then share one path.
    for (size_t at = path.find("{n}"); at != std::string::npos; at = path.find("{n}", at + number.size()))
        path.replace(at, 3, number);
    return path;
}

} // namespace

void ArenaBench::Snapshot() {
    if (!snapshotPath) return;
    const float now = static_cast<float>(host.Time());
    if (quitAt >= 0) {
        if (now >= quitAt) host.Quit(shotFailed ? 1 : 0);
        return;
    }
    // The index is tested before it is used to read the array. One call requests one picture at
    // most, so times skipped by a long frame are caught up on later frames.
    if (snapshotIndex >= static_cast<int>(SnapshotTimes.size()) || now < SnapshotTimes[snapshotIndex]) return;
    const int number = snapshotIndex + 1;
    const std::string path = Numbered(*snapshotPath, number);
    char line[160];
    std::snprintf(line, sizeof line, "Quildor bench snapshot %d: FPS %.0f, slowest %.1f ms, units %zu",
                  number, static_cast<double>(fps), static_cast<double>(worstMs), units.size());
    // The line is logged once the picture is on disk; a picture that could not be written says so
    // instead and fails the run.
    host.RequestScreenshot(path, [this, path, logged = std::string(line)](Engine::Result<> written) {
        if (written) {
            Engine::Log(logged);
        } else {
            Engine::Log("Quildor: could not write " + path + ": " + written.Error());
            shotFailed = true;
        }
    });
    ++snapshotIndex;
    // The half second leaves time for the last callback to set shotFailed before the exit code is
    // chosen.
    if (snapshotIndex == static_cast<int>(SnapshotTimes.size())) quitAt = now + 0.5f;
}

void ArenaBench::Overlay(Engine::Ui::DebugOverlay& gui) {
    constexpr std::size_t MiB = 1024 * 1024;
    char line[160];
    gui.Begin(host.ScreenWidth(), host.ScreenHeight(), host.Dpi());
    gui.BeginArea(8, 8, 260, 400);
    std::snprintf(line, sizeof line, "FPS %.0f   slowest frame %.1f ms", static_cast<double>(fps),
                  static_cast<double>(worstMs));
    gui.Label(line);
    std::snprintf(line, sizeof line, "Memory %zu MB + graphics %zu MB", host.HeapBytes() / MiB,
                  host.GraphicsBytes() / MiB);
    gui.Label(line);
    std::snprintf(line, sizeof line, "Units %zu   particles %d", units.size(), AliveParticles());
    gui.Label(line);
    std::snprintf(line, sizeof line, "Ready after %.1f s", static_cast<double>(firstFrameAt));
    gui.Label(line);
    gui.BeginHorizontal(36);
    if (gui.Button("+4 units", 36))
        for (int i = 0; i < 4; ++i) AddUnit();
    if (gui.Button("-4 units", 36))
        for (int i = 0; i < 4; ++i) RemoveUnit();
    gui.EndHorizontal();
    // Switching off stops new hits from spawning; living particles still run out their life.
    if (gui.Button(effects ? "Effects on" : "Effects off", 36)) effects = !effects;
    gui.EndArea();
    gui.End(host.DeltaTime());
}

} // namespace Quildor::Bench
