/*
 * Holds the season pass as plain nested records: a pass owns its tiers and perhaps a rally, a tier
 * owns its rewards and a rally owns its tasks. Each record offers its fields, as name and
 * reference pairs, to whatever visitor is passed to its static Fields. Fields itself does not
 * descend: it hands over whole vectors and optionals, so the visitor has to walk them and call
 * Fields on the inner records.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quildor::Arena {

// One season-pass reward.
struct RewardView {
    std::string kind; // "coins", "gems", "chest", "item", or another kind shown by its name
    std::string item;
    std::string itemKind;
    std::string name;
    int64_t amount = 0;

    // Self is deduced with its constness, so one list serves both a visitor that reads a const
    // record and one that fills a mutable record. A member left out here still compiles but stays
    // invisible to visitors.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("kind", s.kind);
        v("item", s.item);
        v("itemKind", s.itemKind);
        v("name", s.name);
        v("amount", s.amount);
    }
};

// One tier of the pass track.
struct TierView {
    int32_t tier = 0;
    bool reached = false;
    bool freeTaken = false;
    bool premiumTaken = false;
    std::vector<RewardView> free;
    std::vector<RewardView> premium;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("tier", s.tier);
        v("reached", s.reached);
        v("freeTaken", s.freeTaken);
        v("premiumTaken", s.premiumTaken);
        // The visitor must accept a vector of records here, including an empty one, besides the
        // plain numbers, flags and strings.
        v("free", s.free);
        v("premium", s.premium);
    }
};

// One task of the weekly stamp rally.
struct TaskView {
    std::string id;
    std::string text;
    int32_t goal = 0;
    int32_t progress = 0;
    bool done = false;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("text", s.text);
        v("goal", s.goal);
        v("progress", s.progress);
        v("done", s.done);
    }
};

// The weekly stamp rally.
struct RallyView {
    int32_t week = 0;
    int32_t stampsEach = 0;
    int32_t gems = 0;
    bool done = false;
    bool paid = false;
    int64_t endsAt = 0;
    std::vector<TaskView> tasks;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("week", s.week);
        v("stampsEach", s.stampsEach);
        v("gems", s.gems);
        v("done", s.done);
        v("paid", s.paid);
        v("endsAt", s.endsAt);
        v("tasks", s.tasks);
    }
};

// The full season pass.
struct PassView {
    std::string season;
    std::string name;
    int64_t startsAt = 0;
    int64_t endsAt = 0;
    int64_t now = 0;
    bool running = false;
    bool premium = false;
    bool catchUp = false;
    bool firstWinToday = false;
    int32_t week = 0;
    int32_t weeks = 0;
    int32_t stamps = 0;
    int32_t tier = 0;
    int32_t tiers = 0;
    int32_t stampsPerTier = 0;
    int32_t premiumGems = 0;
    int32_t claimable = 0;
    std::vector<TierView> track;
    // Empty means there is no rally at all, which a default RallyView with week 0 and no tasks
    // could not express. Check it before reading through it.
    std::optional<RallyView> rally;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("season", s.season);
        v("name", s.name);
        v("startsAt", s.startsAt);
        v("endsAt", s.endsAt);
        v("now", s.now);
        v("running", s.running);
        v("premium", s.premium);
        v("catchUp", s.catchUp);
        v("firstWinToday", s.firstWinToday);
        v("week", s.week);
        v("weeks", s.weeks);
        v("stamps", s.stamps);
        v("tier", s.tier);
        v("tiers", s.tiers);
        v("stampsPerTier", s.stampsPerTier);
        v("premiumGems", s.premiumGems);
        v("claimable", s.claimable);
        v("track", s.track);
        v("rally", s.rally);
    }
};

} // namespace Quildor::Arena
