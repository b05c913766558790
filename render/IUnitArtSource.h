#pragma once
#include <future>
#include <string_view>

#include "render/UnitArt.h"

namespace Quildor::Art {

// Where unit art comes from: the resource "Units/" + id, loaded now or in the background. A
// missing resource is null, never an error.
class IUnitArtSource {
public:
    virtual ~IUnitArtSource() = default;

    virtual UnitArtPtr Load(std::string_view id) = 0;
    // A load that runs in the background; its future hands the art over, waiting for the load to
    // finish when it has not yet.
    virtual std::future<UnitArtPtr> Start(std::string_view id) = 0;
    // Lets go of every asset nothing refers to any more.
    virtual void UnloadUnused() {}
};

} // namespace Quildor::Art
