/*
 * Keeps unit art in one process-wide state that all the static methods share. Prefetch parks a
 * future in `loading`; Get collects it, or loads on the spot, falls back to the registry, and
 * files the outcome in `loaded`, which answers later calls. A source or registry set after a
 * look-up therefore does not change an id already remembered.
 */
#include "render/UnitLibrary.h"

#include <future>

#include "engine/core/AssetName.h"
#include "engine/core/Log.h"

namespace Quildor::Art {

struct UnitLibrary::State {
    std::map<std::string, UnitArtPtr, std::less<>> loaded;
    std::map<std::string, std::future<UnitArtPtr>, std::less<>> loading;
    std::shared_ptr<const UnitRegistry> registry;
    std::shared_ptr<IUnitArtSource> source;
};

UnitLibrary::State& UnitLibrary::S() {
    static State state;
    return state;
}

namespace {

// Ids come from decks, profiles and the server: only a plain name may become a resource name.
bool Loadable(std::string_view id) {
    if (Engine::IsSafeAssetName("Units/" + std::string(id)) && id.find('/') == std::string_view::npos)
        return true;
    Engine::Log("Quildor art: refused the unit id \"" + std::string(id.substr(0, 60)) + "\"");
    return false;
}

} // namespace

void UnitLibrary::SetSource(std::shared_ptr<IUnitArtSource> source) {
    S().source = std::move(source);
}

void UnitLibrary::Use(std::shared_ptr<const UnitRegistry> registry) {
    S().registry = std::move(registry);
}

UnitArtPtr UnitLibrary::Get(std::string_view id) {
    if (id.empty()) return nullptr;
    State& s = S();
    if (auto it = s.loaded.find(id); it != s.loaded.end()) return it->second;
    UnitArtPtr art;
    if (auto it = s.loading.find(id); it != s.loading.end()) {
        // get() blocks until the background load is done. Calling it on a future without shared
        // state is undefined, so such a future counts as no art and goes on to the registry.
        if (it->second.valid()) art = it->second.get();
        s.loading.erase(it);
    } else if (s.source && Loadable(id)) {
        art = s.source->Load(id);
    }
    // Reached for refused ids and without a source too, so registry units work on their own; the
    // first match wins.
    if (!art && s.registry) {
        for (const auto& u : s.registry->units)
            if (u && u->id == id) {
                art = u;
                break;
            }
    }
    // Null is stored as well, so a missing unit is not tried again until its entry is dropped.
    s.loaded.emplace(std::string(id), art);
    return art;
}

void UnitLibrary::Prefetch(std::string_view id) {
    State& s = S();
    // Loadable comes last because it logs: ids already cached or under way never reach it.
    if (id.empty() || !s.source || s.loaded.count(id) || s.loading.count(id) || !Loadable(id)) return;
    s.loading.emplace(std::string(id), s.source->Start(id));
}

void UnitLibrary::KeepOnly(const std::set<std::string, std::less<>>& keep) {
    auto& loaded = S().loaded;
    for (auto it = loaded.begin(); it != loaded.end();)
        it = keep.count(it->first) ? std::next(it) : loaded.erase(it);
}

void UnitLibrary::FreeUnused() {
    S().loaded.clear();
    if (S().source) S().source->UnloadUnused();
}

bool UnitLibrary::IsLoaded(std::string_view id) {
    return S().loaded.count(id) > 0;
}

bool UnitLibrary::IsLoading(std::string_view id) {
    return S().loading.count(id) > 0;
}

void UnitLibrary::Reset() {
    State& s = S();
    s.loading.clear(); // waits for background loads still running
    s.loaded.clear();
    s.registry.reset();
    s.source.reset();
}

} // namespace Quildor::Art
