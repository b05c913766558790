#pragma once
// JSON for the whole game: nlohmann-json, whose header is included here and nowhere else, and the
// one way to parse a text, which never throws.
#include <string_view>

#include <nlohmann/json.hpp>

namespace Quildor::Engine {

using Json = nlohmann::json;
// Keeps the keys in the order they were written.
using OrderedJson = nlohmann::ordered_json;

// The value of a JSON text, or a discarded value (is_discarded()) when the text is not JSON.
template <class J = Json>
J ParseJson(std::string_view text) {
    return J::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace Quildor::Engine
