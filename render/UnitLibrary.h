#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "render/IUnitArtSource.h"
#include "render/UnitRegistry.h"

namespace Quildor::Art {

// The process-wide cache of unit art by id: a finished look-up is remembered (a missing unit as
// missing), prefetches run in the background and are collected by the first Get, and the cache
// is trimmed between matches. Main thread only.
class UnitLibrary {
public:
    // Where "Units/" + id is loaded from (nothing is loaded without one).
    static void SetSource(std::shared_ptr<IUnitArtSource> source);
    // The registry whose units are the fall-back for missing resources.
    static void Use(std::shared_ptr<const UnitRegistry> registry);

    // The art for id, or null; remembered either way.
    static UnitArtPtr Get(std::string_view id);
    // Starts loading id in the background unless it is empty, done or under way.
    static void Prefetch(std::string_view id);
    // Forgets every finished look-up not in keep; loads under way are left alone.
    static void KeepOnly(const std::set<std::string, std::less<>>& keep);
    // Forgets every finished look-up and lets the source unload what nothing uses.
    static void FreeUnused();

    static bool IsLoaded(std::string_view id);
    static bool IsLoading(std::string_view id);
    // Back to a fresh process: no source, no registry, nothing cached or under way.
    static void Reset();

private:
    struct State;
    static State& S();
};

} // namespace Quildor::Art
