/*
 * Checks the unit art cache against a source that counts its calls, then the small types around
 * it. The Library tests watch how often UnitLibrary asks for a unit: by a blocking Load, by a
 * background Start that a later Get collects, or not at all when the answer, even a miss, is
 * remembered. The library is static, so the fixture resets it around each test and sets a new
 * source. The remaining tests build registries, clips and facings directly and need no library.
 */
#include "render/UnitLibrary.h"

#include <cmath>

#include <gtest/gtest.h>

#include "render/Facing.h"
#include "tests/support/LogCapture.h"

namespace Quildor::Art {
namespace {

using Engine::Vec2;

// A source that answers from a map and counts what it is asked; background loads are deferred,
// so they finish when they are collected.
class FakeSource : public IUnitArtSource {
public:
    std::map<std::string, UnitArtPtr, std::less<>> Arts;
    std::vector<std::string> Loads, Starts;
    int Unloads = 0;

    UnitArtPtr Load(std::string_view id) override {
        Loads.emplace_back(id);
        return Find(id);
    }
    std::future<UnitArtPtr> Start(std::string_view id) override {
        Starts.emplace_back(id);
        // The id is copied because the view may not outlive this call. The lambda holds a raw
        // this, so the source must outlive the future. Find runs inside the future's get(), on the
        // collecting thread, and bypasses Loads, so a collected prefetch does not count as a Load.
        return std::async(std::launch::deferred, [this, id = std::string(id)] { return Find(id); });
    }
    void UnloadUnused() override { ++Unloads; }

private:
    UnitArtPtr Find(std::string_view id) {
        auto it = Arts.find(id);
        return it == Arts.end() ? nullptr : it->second;
    }
};

UnitArtPtr Art(const char* id) {
    auto a = std::make_shared<UnitArt>();
    a->id = id;
    return a;
}

struct Library : ::testing::Test {
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    void SetUp() override {
        UnitLibrary::Reset();
        UnitLibrary::SetSource(source);
    }
    void TearDown() override { UnitLibrary::Reset(); }
};

TEST_F(Library, AMissingUnitIsRememberedUntilTheCacheIsTrimmed) {
    EXPECT_EQ(UnitLibrary::Get("ghost"), nullptr);
    EXPECT_EQ(UnitLibrary::Get("ghost"), nullptr);
    EXPECT_EQ(source->Loads.size(), 1u);
    // A remembered miss is kept or dropped by id just like found art: this list names it, the
    // empty one below forgets it.
    UnitLibrary::KeepOnly({"ghost"});
    EXPECT_EQ(UnitLibrary::Get("ghost"), nullptr);
    EXPECT_EQ(source->Loads.size(), 1u); // kept, so still remembered
    UnitLibrary::KeepOnly({});
    EXPECT_EQ(UnitLibrary::Get("ghost"), nullptr);
    EXPECT_EQ(source->Loads.size(), 2u);
    UnitLibrary::FreeUnused();
    // Two KeepOnly calls came before, so a count of one shows that FreeUnused reaches the source's
    // UnloadUnused and KeepOnly does not.
    EXPECT_EQ(source->Unloads, 1);
    EXPECT_EQ(UnitLibrary::Get("ghost"), nullptr);
    EXPECT_EQ(source->Loads.size(), 3u);
}

TEST_F(Library, FoundArtIsLoadedOnceAndSharedByEveryGet) {
    source->Arts["oni"] = Art("oni");
    UnitArtPtr a = UnitLibrary::Get("oni");
    ASSERT_TRUE(a);
    EXPECT_EQ(UnitLibrary::Get("oni"), a);
    EXPECT_EQ(source->Loads, std::vector<std::string>{"oni"});
}

TEST_F(Library, APrefetchLoadsOnceAndIsCollectedByTheFirstGet) {
    source->Arts["kappa"] = Art("kappa");
    UnitLibrary::Prefetch("kappa");
    UnitLibrary::Prefetch("kappa");
    EXPECT_EQ(source->Starts.size(), 1u);
    EXPECT_TRUE(UnitLibrary::IsLoading("kappa"));
    UnitArtPtr a = UnitLibrary::Get("kappa");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->id, "kappa");
    EXPECT_TRUE(source->Loads.empty()); // handed over by the background load, not loaded again
    EXPECT_FALSE(UnitLibrary::IsLoading("kappa"));
    EXPECT_TRUE(UnitLibrary::IsLoaded("kappa"));
    UnitLibrary::Prefetch("kappa"); // already done
    EXPECT_EQ(source->Starts.size(), 1u);
}

TEST_F(Library, KeepOnlyLeavesLoadsUnderWayAlone) {
    source->Arts["tengu"] = Art("tengu");
    // oni has no art, so this stores a miss, which KeepOnly then drops; it is also the single Load
    // expected at the end.
    UnitLibrary::Get("oni");
    UnitLibrary::Prefetch("tengu");
    UnitLibrary::KeepOnly({});
    EXPECT_FALSE(UnitLibrary::IsLoaded("oni"));
    EXPECT_TRUE(UnitLibrary::IsLoading("tengu"));
    EXPECT_TRUE(UnitLibrary::Get("tengu"));
    EXPECT_EQ(source->Loads, std::vector<std::string>{"oni"});
}

TEST_F(Library, TheRegistryStandsInForMissingResources) {
    auto registry = std::make_shared<UnitRegistry>();
    // The null entry must be passed over, and of two units with one id the first wins.
    registry->units = {nullptr, Art("nue"), Art("nue")};
    UnitLibrary::Use(registry);
    EXPECT_EQ(UnitLibrary::Get("nue"), registry->units[1]);
    // A prefetch that finds nothing falls back the same way.
    UnitLibrary::KeepOnly({});
    UnitLibrary::Prefetch("nue");
    EXPECT_EQ(UnitLibrary::Get("nue"), registry->units[1]);
    EXPECT_EQ(UnitLibrary::Get("oni"), nullptr);
}

TEST_F(Library, EmptyAndUnsafeIdsNeverReachTheSource) {
    std::vector<std::string> lines;
    {
        const Testing::LogCapture log;
        EXPECT_EQ(UnitLibrary::Get(""), nullptr);
        UnitLibrary::Prefetch("");
        for (const char* id : {"../secret", "a/b", "/etc/passwd", "x y"}) {
            EXPECT_EQ(UnitLibrary::Get(id), nullptr) << id;
            UnitLibrary::Prefetch(id);
        }
        lines = log.Lines();
    }
    EXPECT_TRUE(source->Loads.empty());
    EXPECT_TRUE(source->Starts.empty());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("Quildor art: ", 0), 0u);
}

TEST(UnitRegistry, EffectsByNameAndLoadAll) {
    UnitRegistry r;
    auto tex = std::make_shared<Engine::Texture>(4, 4);
    auto star = std::make_shared<const Engine::Sprite>(tex, Engine::Rect{0, 0, 2, 2}, Vec2{}, 100,
                                                       Engine::Border{}, "impact-star");
    r.effects = {nullptr, star};
    EXPECT_EQ(r.Effect("impact-star"), star);
    EXPECT_EQ(r.Effect("embers"), nullptr);

    FakeSource source;
    source.Arts["oni"] = Art("oni");
    source.Arts["kappa"] = Art("kappa");
    // ghost has no art, so LoadAll leaves it out but still asks for it: three loads a call, six
    // after two calls. The order of unitIds is kept.
    r.unitIds = {"oni", "ghost", "kappa"};
    auto all = r.LoadAll(source);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->id, "oni");
    EXPECT_EQ(all[1]->id, "kappa");
    EXPECT_EQ(r.LoadAll(source).size(), 2u); // loads again each call
    EXPECT_EQ(source.Loads.size(), 6u);
    r.units = {Art("tanuki")};
    EXPECT_EQ(r.LoadAll(source), r.units);
    EXPECT_EQ(source.Loads.size(), 6u);
}

TEST(UnitArt, ClipsByNameAndFramesByDirection) {
    UnitArt u;
    EXPECT_FALSE(u.IsAir());
    u.layer = "air";
    EXPECT_TRUE(u.IsAir());
    ClipArt walk;
    walk.name = "walk";
    walk.frames = 3;
    auto tex = std::make_shared<Engine::Texture>(4, 4);
    // Three frames in five directions make 15 sprites, each named by its index. That index is
    // direction * 3 + frame, so direction 2, frame 1 is 7 and direction 4, frame 2 is 14.
    for (int i = 0; i < 15; ++i)
        walk.sprites.push_back(std::make_shared<const Engine::Sprite>(tex, Engine::Rect{}, Vec2{}, 100,
                                                                      Engine::Border{}, std::to_string(i)));
    u.clips = {walk, walk};
    u.clips[1].frames = 1;
    EXPECT_EQ(u.Get("walk"), &u.clips[0]);
    EXPECT_EQ(u.Get("Walk"), nullptr);
    const ClipArt& c = *u.Get("walk");
    EXPECT_EQ(c.Frame(0, 0)->Name(), "0");
    EXPECT_EQ(c.Frame(2, 1)->Name(), "7");
    EXPECT_EQ(c.Frame(4, 2)->Name(), "14");
    EXPECT_EQ(c.Frame(4, 9)->Name(), "14"); // held to the last frame and direction
    EXPECT_EQ(c.Frame(-1, -1)->Name(), "0");
    EXPECT_EQ(ClipArt{}.Frame(0, 0), nullptr);
}

TEST(Facing, PicksOneOfFiveStoredDirections) {
    struct Case {
        Vec2 facing;
        int direction;
        bool flip;
    };
    // Directions run from 0 towards -y to 4 towards +y; the left side reuses the right side's with
    // flip set. A vector as short as 0.0005 counts as no facing and gives 0, where its angle alone
    // would give 2.
    const Case cases[] = {
        {{0, 0}, 0, false}, {{0.0005f, 0}, 0, false}, {{0, -1}, 0, false},    {{1, -1}, 1, false},
        {{1, 0}, 2, false}, {{1, 1}, 3, false},       {{0, 1}, 4, false},     {{-1, 1}, 3, true},
        {{-1, 0}, 2, true}, {{-1, -1}, 1, true},      {{0.1f, -1}, 0, false},
    };
    for (const auto& c : cases) {
        auto [d, flip] = Facing::Pick(c.facing);
        EXPECT_EQ(d, c.direction) << c.facing.x << "," << c.facing.y;
        EXPECT_EQ(flip, c.flip) << c.facing.x << "," << c.facing.y;
    }
}

TEST(Facing, ExactHalvesGoToTheEvenEighth) {
    struct Case {
        Vec2 facing;
        float eighths; // what the rule computes for it
        int direction;
        bool flip;
    };
    // The angle is measured from -y in steps of 45 degrees and ties go to the even step: 0.5 to 0,
    // 1.5 and 2.5 to 2. At -0.5 the result is 0 without a flip, although x is negative.
    const Case cases[] = {
        {{0.38268134f, -0.923874497f}, 0.5f, 0, false},
        {{0.923867285f, -0.382678419f}, 1.5f, 2, false},
        {{0.923867285f, 0.382678419f}, 2.5f, 2, false},
        {{-0.382685512f, -0.923884511f}, -0.5f, 0, false},
    };
    for (const auto& c : cases) {
        // volatile makes the value pass through a stored float, dropping any extra precision
        // before the exact comparison. The assertion ends the test if the maths library gives
        // another value, since the row would then no longer test a tie.
        volatile float e = std::atan2(c.facing.x, -c.facing.y) * 57.29578f / 45.0f;
        ASSERT_EQ(static_cast<float>(e), c.eighths);
        auto [d, flip] = Facing::Pick(c.facing);
        EXPECT_EQ(d, c.direction) << c.eighths;
        EXPECT_EQ(flip, c.flip) << c.eighths;
    }
}

} // namespace
} // namespace Quildor::Art
