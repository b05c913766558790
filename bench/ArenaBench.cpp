// Start-up, camera, ground, the shadow blob, adding and removing units, and the frame update.
#include "bench/ArenaBench.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/AssetName.h"
#include "engine/core/Log.h"
#include "render/UnitArtFolder.h"

namespace Quildor::Bench {

using Engine::Color;
using Engine::Vec2;

// Builds the bench scene and advances it frame by frame. Start reads the arguments first, since
// they set how many units it adds, and has the art and the blob ready before AddUnit hands them to
// new units. Update steps the units before the particles, so what a hit throws is already moved
// and aged in that frame. Positions stay in tiles, and depth is squeezed by DepthScale only on
// placement. Unit placement and hit particles draw from one seeded generator, so the order of
// draws shapes the scene.
ArenaBench::ArenaBench(BenchHost& host) : host(host), root(&host.Scene().Create("ArenaBench")) {}

float ArenaBench::Rand() {
    // Unsigned arithmetic wraps modulo 2^32 by definition; the state keeps the signed form.
    const std::uint32_t next = static_cast<std::uint32_t>(seed) * 1103515245u + 12345u;
    seed = static_cast<std::int32_t>(next);
    // Bits 8 to 23 are taken because the lowest bits of such a generator repeat after a few steps.
    // Dividing by 65535 makes both 0 and 1 reachable. Seed 7 steps to 3429651764, whose 16 bits
    // are 27733, giving about 0.423.
    return static_cast<float>((next >> 8) & 0xFFFFu) / 65535.0f;
}

namespace {

// A whole number from 0 to max, or nothing.
std::optional<int> Count(std::string_view text, int max) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "12x" parses as 12 but stops early. Empty text and
    // numbers too large for int fail through the error code.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
        return std::nullopt;
    return value;
}

} // namespace

void ArenaBench::ReadArguments(std::span<const std::string_view> args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const bool last = i + 1 == args.size();
        if (args[i] == "-snapshot") {
            if (last)
                Engine::Log("Quildor bench: -snapshot without a path, ignored");
            else
                snapshotPath = std::string(args[i + 1]);
        } else if (args[i] == "-units" || args[i] == "-particles") {
            const bool unitCount = args[i] == "-units";
            const int max = unitCount ? MaxStartUnits : MaxParticlesPerHit;
            int& field = unitCount ? startUnits : particlesPerHit;
            const std::optional<int> value = last ? std::nullopt : Count(args[i + 1], max);
            if (value)
                field = *value;
            else
                Engine::Log("Quildor bench: " + std::string(args[i]) + " wants a whole number from 0 to " +
                            std::to_string(max) + (last ? "" : ", not \"" + std::string(args[i + 1]) + "\"") +
                            "; kept " + std::to_string(field));
        }
    }
}

void ArenaBench::Start(std::span<const std::string_view> args) {
    ReadArguments(args);
    host.SetFramePacing(60, false);
    Art::UnitArtFolder folder(Engine::AssetRoot());
    // A missing registry is not fatal: allUnits stays empty, so each AddUnit below returns at
    // once.
    if (std::optional<Art::UnitRegistry> loaded = folder.LoadRegistry()) {
        registry = std::move(*loaded);
        allUnits = registry.LoadAll(folder);
    } else {
        Engine::Log("Quildor bench: no unit registry under " + Engine::AssetRoot().string() +
                    "; the arena shows only the ground");
    }
    blob = MakeBlob();
    SetUpCamera();
    DrawGround();
    for (int i = 0; i < startUnits; ++i) AddUnit();
}

Engine::SpritePtr ArenaBench::MakeBlob() {
    auto texture = std::make_shared<Engine::Texture>(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Alpha falls in a straight line from 0.45 at pixel (32, 32) to 0 at 32 pixels away,
            // so 16 pixels out it is 0.225. Corners lie farther off, where the clamp stops it
            // going negative.
            const float d = std::hypot(static_cast<float>(x - 32), static_cast<float>(y - 32));
            texture->SetPixel(x, y, {0, 0, 0, 0.45f * std::clamp(1 - d / 32, 0.0f, 1.0f)});
        }
    }
    return Engine::Sprite::Whole(texture, {0.5f, 0.5f}, 64, {}, "blob");
}

void ArenaBench::SetUpCamera() {
    Engine::Camera& camera = host.MainCamera();
    const float aspect =
        static_cast<float>(host.ScreenWidth()) / static_cast<float>(std::max(1, host.ScreenHeight()));
    camera.Background = {0.106f, 0.086f, 0.149f, 1};
    // A 540 by 960 screen has aspect 0.5625, giving a half height of about 16.9; a taller screen
    // shows more depth, not less width.
    camera.HalfHeight = 19 / aspect / 2; // 19 world units across the screen's width
    camera.Position = {9, DepthScale * 16, -10};
}

void ArenaBench::DrawGround() {
    auto texture =
        std::make_shared<Engine::Texture>(2, 2, Engine::FilterMode::Point, Engine::WrapMode::Repeat);
    const Color light{0.357f, 0.29f, 0.235f, 1}, dark{0.333f, 0.271f, 0.22f, 1};
    // Equal colours on the diagonal make the repeated 2 by 2 texture a checkerboard.
    texture->SetPixel(0, 0, light);
    texture->SetPixel(1, 1, light);
    texture->SetPixel(1, 0, dark);
    texture->SetPixel(0, 1, dark);
    Engine::SceneObject& ground = root->CreateChild("Ground");
    ground.SetLocalScale({1, DepthScale, 1});
    Engine::SpriteRenderer& r = ground.AddSpriteRenderer();
    r.SetSprite(Engine::Sprite::Whole(texture, {0, 0}, 1, {}, "ground"));
    r.Mode = Engine::DrawMode::Tiled;
    r.SetSize({ArenaWidth, ArenaDepth});
    r.SortingOrder = GroundOrder;
}

// The "idle" fallback is not checked for existence; Draw falls back to the art's first clip when
// the name is missing.
const char* ArenaBench::MovingClip(const Art::UnitArt& art) {
    if (art.Get("walk")) return "walk";
    if (art.Get("hover")) return "hover";
    return "idle";
}

void ArenaBench::AddUnit() {
    if (allUnits.empty()) return;
    // The current count picks the art, so with 5 arts the seventh unit gets index 1, and adding
    // after a removal brings back the art just removed.
    const Art::UnitArtPtr& art = allUnits[units.size() % allUnits.size()];
    Unit u;
    u.art = art;
    u.root = &root->CreateChild(art->id);
    Engine::SceneObject& shadow = u.root->CreateChild("shadow");
    shadow.SetLocalScale({0.6f * art->tiles, 0.6f * art->tiles * DepthScale, 1});
    u.shadow = &shadow.AddSpriteRenderer();
    u.shadow->SetSprite(blob);
    u.shadow->SortingOrder = ShadowOrder;
    u.body = &u.root->CreateChild("body").AddSpriteRenderer();
    // x is drawn before y.
    const float x = 1.5f + 15 * Rand();
    // Units start between 3 and 29, inside the limits of 2 and 30 where Step turns them round.
    const float y = 3 + 26 * Rand();
    u.pos = {x, y};
    u.facing = Rand() < 0.5f ? Vec2{0, 1} : Vec2{0, -1};
    u.clip = MovingClip(*art);
    u.clipTime = 2 * Rand();
    units.push_back(std::move(u));
}

void ArenaBench::RemoveUnit() {
    if (units.empty()) return;
    // The scene object must go first, as pop_back discards the unit's pointer to it.
    units.back().root->Destroy();
    units.pop_back();
}

void ArenaBench::Update() {
    if (firstFrameAt < 0) firstFrameAt = static_cast<float>(host.RealTime());
    const float dt = host.DeltaTime();
    for (Unit& u : units) Step(u, dt);
    StepParticles(dt);
    Measure(dt);
    Snapshot();
}

int ArenaBench::AliveParticles() const {
    return static_cast<int>(
        std::count_if(particles.begin(), particles.end(), [](const Particle& p) { return p.alive; }));
}

} // namespace Quildor::Bench
