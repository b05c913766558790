// Feeds arbitrary text to the meta-game records' reader, as every reply the client reads, and
// checks what must hold for any input: reading never throws, and a record that was read writes a
// text that reads back to a record writing the very same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "meta/DeviceStart.h"
#include "meta/MetaBodies.h"
#include "meta/MetaJson.h"

namespace {

namespace MetaJson = Quildor::Arena::MetaJson;

void Check(bool ok) {
    if (!ok) std::abort();
}

template <class R>
void CheckWritesBack(const std::optional<R>& read) {
    if (!read) return;
    const std::string written = MetaJson::ToJson(*read);
    const auto again = MetaJson::FromJson<R>(written);
    Check(again.has_value());
    Check(MetaJson::ToJson(*again) == written);
}

template <class R>
void Read(std::string_view text) {
    CheckWritesBack(MetaJson::FromJson<R>(text));
}

// Replies that are a bare array, read through their wrapper record as the client does.
template <class List>
void ReadList(std::string_view text) {
    const auto array = Quildor::Engine::ParseJson(text);
    if (array.is_discarded() || !array.is_array()) return;
    Quildor::Engine::Json wrapped = Quildor::Engine::Json::object();
    wrapped["items"] = array;
    CheckWritesBack(MetaJson::FromValue<List>(wrapped));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Quildor::Arena;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Read<ProfileView>(text);
    Read<GuestReply>(text);
    Read<OpenReply>(text);
    Read<OrderReply>(text);
    Read<ErrorReply>(text);
    Read<WardrobeView>(text);
    Read<WardrobeReply>(text);
    Read<PassView>(text);
    Read<PassReply>(text);
    Read<DeviceStart>(text);
    Read<DeviceCheck>(text);
    Read<LaunchView>(text);
    Read<VersionView>(text);
    ReadList<OddsList>(text);
    ReadList<OfferList>(text);
    ReadList<CatalogList>(text);
    return 0;
}
