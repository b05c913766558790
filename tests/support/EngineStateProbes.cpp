// The engine state every test must leave as it found it: the log sink and the asset root. Linked
// into every executable that links quildor_test_engine, which nothing calls: it registers itself.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/AssetName.h"
#include "engine/core/Log.h"
#include "tests/support/StateProbe.h"

namespace Quildor::Testing {
namespace {

const bool registered = [] {
    // A sink left behind usually points at a test's dead lines; the only state to go back to is
    // none at all, since nothing can bring a lost sink back.
    AddStateProbe(std::make_unique<ValueProbe<bool>>(
        "the log sink", "a LogCapture", [] { return Engine::HasLogSink(); },
        [](const bool& installed) {
            if (!installed) Engine::SetLogSink({});
        },
        [](const bool& installed) { return std::string(installed ? "a sink" : "standard error"); }));
    AddStateProbe(std::make_unique<ValueProbe<std::filesystem::path>>(
        "the asset root (Engine::AssetRoot)", "an AssetRootGuard or TempAssets",
        [] { return Engine::AssetRoot(); },
        [](const std::filesystem::path& root) { Engine::SetAssetRoot(root); },
        [](const std::filesystem::path& root) { return "\"" + root.string() + "\""; }));
    return true;
}();

} // namespace
} // namespace Quildor::Testing
