/*
 * Drives a scene host on a clock that moves by a fixed step, so times, call order and exit codes
 * can be compared with worked numbers. A test opens a host, attaches a Recorder through Begin or
 * Run, and afterwards reads what the recorder saw. Begin leaves the stepping to the test, while
 * Run loops until something quits. The clock is declared before the host because the host is given
 * its address. The last test opens a hidden window instead of a headless host and feeds it through
 * SDL's event queue, so drawing, saving and input are covered too.
 */
#include "engine/app/SceneHost.h"

#include <csignal>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/gfx/PngFile.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/ui/Element.h"
#include "engine/ui/Panel.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Testing {
namespace {

using Engine::FixedFrameClock;
using Engine::SceneHost;

// What the behaviour saw at its start and in each frame.
struct Seen {
    std::uint64_t Frame;
    // Seconds covered by this one frame, with and without the time scale.
    float Dt, Unscaled;
    // Running totals of those two steps, then the clock's own reading, which need not start at
    // zero.
    double Time, UnscaledTime, Real;
    bool Back;
};

// The snapshot is taken before OnFrame is called, so a hook that quits or raises a signal cannot
// alter what was recorded for its own frame. Frames gains one entry per frame run, so its size
// tells how many frames there were.
class Recorder : public SceneHost::Behaviour {
public:
    std::vector<Seen> Frames;
    std::optional<Seen> AtStart;
    // May stay empty; the frame is then recorded and nothing else happens.
    std::function<void(SceneHost&)> OnFrame;

    void Start(SceneHost& h) override { AtStart = Look(h); }
    void Frame(SceneHost& h) override {
        Frames.push_back(Look(h));
        if (OnFrame) OnFrame(h);
    }

private:
    static Seen Look(SceneHost& h) {
        // These values fill Seen by position, so the two orders must change together.
        return {h.FrameCount(),   h.DeltaTime(), h.UnscaledDeltaTime(), h.Time(),
                h.UnscaledTime(), h.RealTime(),  h.BackPressed()};
    }
};

// Throws when the host does not open, because a helper that returns a value cannot use ASSERT; the
// exception fails the calling test with the host's own message.
std::unique_ptr<SceneHost> Headless(FixedFrameClock& clock) {
    auto host = SceneHost::Open({.Window = {.Width = 320, .Height = 480}, .Headless = true, .Clock = &clock});
    if (!host) throw std::runtime_error(host.Error());
    return std::move(host).Value();
}

TEST(SceneHost, HandsEachFrameScaledAndUnscaledTimeFromTheFixedClock) {
    // Steps of 0.1 s from a reading of 5, so real time can be told apart from the two totals that
    // start at zero.
    FixedFrameClock clock(0.1, 5);
    auto host = Headless(clock);
    Recorder r;
    host->Begin(r);
    ASSERT_TRUE(r.AtStart);
    EXPECT_EQ(r.AtStart->Frame, 0u);
    EXPECT_EQ(r.AtStart->Unscaled, 0);
    EXPECT_EQ(r.AtStart->Real, 5);

    struct Row {
        float Scale;
        double Stall;
        float Dt, Unscaled;
    };
    // The time scale changes only the scaled time; a stall lengthens one frame only.
    const std::vector<Row> rows = {
        {1, 0, 0.1f, 0.1f}, {4, 0, 0.4f, 0.1f}, {0, 0, 0, 0.1f}, {1, 1.0, 1.1f, 1.1f}, {0.5f, 0, 0.05f, 0.1f},
    };
    // Expected totals are summed from the rows. After all five, scaled time is 0.1 + 0.4 + 0 + 1.1
    // + 0.05 = 1.65, unscaled time is 1.5 and the clock reads 6.5. The rows hold floats added up
    // as doubles, hence the 1e-6 tolerance.
    double time = 0, unscaled = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        host->SetTimeScale(rows[i].Scale);
        if (rows[i].Stall > 0) clock.Stall(rows[i].Stall);
        ASSERT_TRUE(host->Step());
        const Seen& s = r.Frames.back();
        time += rows[i].Dt;
        unscaled += rows[i].Unscaled;
        EXPECT_EQ(s.Frame, i + 1);
        EXPECT_FLOAT_EQ(s.Dt, rows[i].Dt) << i;
        EXPECT_FLOAT_EQ(s.Unscaled, rows[i].Unscaled) << i;
        EXPECT_NEAR(s.Time, time, 1e-6) << i;
        EXPECT_NEAR(s.UnscaledTime, unscaled, 1e-6) << i;
        EXPECT_NEAR(s.Real, 5 + unscaled, 1e-6) << i;
    }
}

TEST(SceneHost, RefusesATimeScaleThatIsNegativeOrNotFinite) {
    FixedFrameClock clock;
    auto host = Headless(clock);
    for (float bad :
         {-1.0f, -0.0001f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_THROW(host->SetTimeScale(bad), std::invalid_argument) << bad;
    // The refused values left the scale at its starting 1. Zero is accepted below, since it is how
    // a game pauses.
    EXPECT_EQ(host->TimeScale(), 1);
    host->SetTimeScale(0);
    EXPECT_EQ(host->TimeScale(), 0);
}

TEST(SceneHost, DelayedCallsRunOnUnscaledTimeBeforeTheFrameTheyComeDueIn) {
    FixedFrameClock clock(0.25);
    auto host = Headless(clock);
    Recorder r;
    std::vector<std::string> order;
    r.OnFrame = [&](SceneHost& h) { order.push_back("frame " + std::to_string(h.FrameCount())); };
    host->Begin(r);
    host->SetTimeScale(0); // paused scaled time does not hold delayed calls back
    // With 0.25 s steps, 0.5 s is reached in the second frame, so the call lands between "frame 1"
    // and "frame 2". Measured in scaled time it would not come due at all, as that stands still
    // here.
    host->Later(0.5, [&] { order.push_back("later"); });
    for (int i = 0; i < 3; ++i) host->Step();
    EXPECT_EQ(order, (std::vector<std::string>{"frame 1", "later", "frame 2", "frame 3"}));
}

TEST(SceneHost, QuitEndsTheLoopAfterThatFrameWithTheFirstCodeGiven) {
    FixedFrameClock clock;
    auto host = Headless(clock);
    Recorder r;
    r.OnFrame = [](SceneHost& h) {
        if (h.FrameCount() == 3) {
            // The second call must not replace the 7, and the frame that quits still counts, which
            // gives three recorded frames.
            h.Quit(7);
            h.Quit(0);
        }
    };
    EXPECT_EQ(host->Run(r), 7);
    EXPECT_EQ(r.Frames.size(), 3u);
    // A host that has quit refuses further steps and does not call the behaviour again.
    EXPECT_FALSE(host->Step());
    EXPECT_EQ(r.Frames.size(), 3u);
}

TEST(SceneHost, SigtermEndsTheLoopBeforeTheNextFrameWithSuccess) {
    for (int signal : {SIGTERM, SIGINT}) {
        FixedFrameClock clock;
        auto host = Headless(clock);
        Recorder r;
        r.OnFrame = [signal](SceneHost& h) {
            // std::raise returns only after the handler has run, so the request is already pending
            // when frame 2 ends and frame 3 is not started.
            if (h.FrameCount() == 2) std::raise(signal);
        };
        EXPECT_EQ(host->Run(r), 0) << signal;
        EXPECT_EQ(r.Frames.size(), 2u) << signal;
    }
    // Once the host is gone the signal's own handling is back.
    struct sigaction now {};
    // A null new action makes sigaction just report the current handler without changing it.
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(SceneHost, AHeadlessScreenshotReportsThatThereIsNothingToSave) {
    FixedFrameClock clock;
    auto host = Headless(clock);
    Recorder r;
    host->Begin(r);
    // Stays empty until the callback runs, which tells "not called" apart from "called with an
    // error".
    std::optional<Engine::Result<>> outcome;
    host->RequestScreenshot("/nowhere.png",
                            [&](Engine::Result<> result) { outcome.emplace(std::move(result)); });
    host->Step();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->Ok());
    EXPECT_EQ(outcome->Error(), "no window to take a screenshot of");
}

// With an offscreen window: the scene is drawn with the main camera and saved before the swap,
// Escape is the back key for one frame, and closing the window quits.
TEST(SceneHost, WindowDrawsTheSceneTakesScreenshotsAndTurnsEventsIntoBackAndQuit) {
    TempFolder folder;
    FixedFrameClock clock;
    auto opened = SceneHost::Open({.Window = {.Width = 64, .Height = 96, .Hidden = true}, .Clock = &clock});
    ASSERT_TRUE(opened) << opened.Error();
    auto host = std::move(opened).Value();
    EXPECT_FALSE(host->Headless());
    EXPECT_EQ(host->ScreenWidth(), 64);
    EXPECT_GT(host->RefreshRate(), -1);
    // The display's dots per inch as SDL has them, 0 where it does not say (the offscreen driver).
    float diagonal = 0;
    const bool said = SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(host->Window()->Handle()), &diagonal,
                                        nullptr, nullptr) == 0;
    EXPECT_EQ(host->Dpi(), said && diagonal > 0 ? diagonal : 0);

    host->MainCamera().Background = {0.1f, 0.07f, 0.1f, 1};
    host->MainCamera().Position = {0, 0, -10};
    // The view is two units tall and, at 64 by 96 pixels, about 1.33 units wide, with x = 0 at
    // column 32.
    host->MainCamera().HalfHeight = 1;
    // A white square over the left half of the view.
    Engine::SceneObject& square = host->Scene().Create("square");
    square.SetLocalPosition({-0.5f, 0, 0});
    square.SetLocalScale({1, 4, 1});
    Engine::SpriteRenderer& sr = square.AddSpriteRenderer();
    sr.SetSprite(Engine::Sprite::Whole(Engine::Texture::White(), {0.5f, 0.5f}, 4));

    Recorder r;
    host->Begin(r);
    const auto path = folder.Path() / "shot.png";
    std::optional<Engine::Result<>> outcome;
    // The request is only noted here; the next step draws, saves and calls back, so the outcome
    // can be checked straight after it.
    host->RequestScreenshot(path, [&](Engine::Result<> result) { outcome.emplace(std::move(result)); });
    ASSERT_TRUE(host->Step());
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->Ok()) << outcome->Error();
    auto picture = Engine::PngFile::Read(path);
    ASSERT_TRUE(picture) << picture.Error();
    // Columns 10 and 54 lie well to either side of the square's edge at the middle, so blending at
    // that edge cannot affect them.
    const auto left = picture.Value()->PixelBytes(10, 48), right = picture.Value()->PixelBytes(54, 48);
    EXPECT_EQ(left, (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    // The background shows here: 0.1 * 255 = 25.5 and 0.07 * 255 = 17.85, with one level of slack
    // for rounding.
    EXPECT_NEAR(right[0], 26, 1);
    EXPECT_NEAR(right[1], 18, 1);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    ASSERT_TRUE(host->Step());
    EXPECT_TRUE(r.Frames.back().Back);
    // No new key event is pushed, so the back flag must have been cleared by itself.
    ASSERT_TRUE(host->Step());
    EXPECT_FALSE(r.Frames.back().Back);

    // The panel takes the mouse in its own units: the window's middle is the page's middle.
    Engine::Ui::Panel panel;
    panel.SetScreen(host->ScreenWidth(), host->ScreenHeight());
    std::vector<Engine::Vec2> presses;
    panel.Root().On(Engine::Ui::PointerEventType::Down,
                    [&](Engine::Ui::PointerEvent& e) { presses.push_back(e.Position); });
    panel.Update(0);
    host->SetPanel(&panel);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 32;
    press.button.y = 24;
    press.button.windowID = SDL_GetWindowID(host->Window()->Handle());
    SDL_PushEvent(&press);
    ASSERT_TRUE(host->Step());
    ASSERT_EQ(presses.size(), 1u);
    // The page is 1080 units wide, so x = 32 of 64 pixels becomes 540. Its height is 1080 * 96 /
    // 64 = 1620, and y = 24 of 96 pixels is a quarter of that, 405.
    EXPECT_NEAR(presses[0].x, 540, 1);
    EXPECT_NEAR(presses[0].y, 1080.0f * 96 / 64 / 4, 1);
    // The panel is destroyed before the host, so it is detached while both still exist.
    host->SetPanel(nullptr);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(host->Step());
    // Four frames ran: the screenshot, Escape, the one after it and the mouse press. The step that
    // met the quit event added none.
    EXPECT_EQ(r.Frames.size(), 4u);
    EXPECT_EQ(host->ExitCode(), 0);
}

} // namespace
} // namespace Quildor::Testing
