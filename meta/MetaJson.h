#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

// Reads and writes the meta-game records through each record's own field list (its static
// Fields), so that written bodies keep the declared key order.
//
// Reading: keys a record does not declare are ignored, a missing or null key leaves the field at
// its default, and a value of the wrong kind makes the whole text unreadable (the caller reports
// an answer it does not understand rather than acting on half a record).
// Writing: every declared field is written; absent arrays as [] and absent records as null.

namespace Quildor::Arena::MetaJson {

struct FieldProbe {
    template <class T>
    void operator()(const char*, T&) {}
};

template <class R>
concept Record = requires(R& r, FieldProbe& probe) {
    R::Fields(r, probe);
};

inline bool ReadValue(const nlohmann::json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

// Whole numbers within the field's range; a number written with a fraction of zero counts.
template <class Int>
bool ReadInteger(const nlohmann::json& j, Int& out) {
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double v = j.get<double>();
        // The bounds are powers of two, exact as doubles; the upper one is exclusive.
        const double low = static_cast<double>(std::numeric_limits<Int>::min());
        const double high = -low;
        if (!(v >= low && v < high) || std::trunc(v) != v) return false;
        out = static_cast<Int>(v);
        return true;
    }
    return false;
}

inline bool ReadValue(const nlohmann::json& j, int32_t& out) {
    return ReadInteger(j, out);
}
inline bool ReadValue(const nlohmann::json& j, int64_t& out) {
    return ReadInteger(j, out);
}

inline bool ReadValue(const nlohmann::json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

inline bool ReadValue(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

template <Record R>
bool ReadValue(const nlohmann::json& j, R& out);
template <class T>
bool ReadValue(const nlohmann::json& j, std::vector<T>& out);
template <class T>
bool ReadValue(const nlohmann::json& j, std::optional<T>& out);

struct Reader {
    const nlohmann::json& Object;
    bool Ok = true;

    template <class T>
    void operator()(const char* key, T& field) {
        if (!Ok) return;
        const auto found = Object.find(key);
        if (found == Object.end() || found->is_null()) return;
        T value{};
        if (ReadValue(*found, value)) {
            field = std::move(value);
        } else {
            Ok = false;
        }
    }
};

template <Record R>
bool ReadValue(const nlohmann::json& j, R& out) {
    if (!j.is_object()) return false;
    Reader reader{j};
    R::Fields(out, reader);
    return reader.Ok;
}

template <class T>
bool ReadValue(const nlohmann::json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    out.clear();
    out.reserve(j.size());
    for (const auto& element : j) {
        T value{};
        if (!ReadValue(element, value)) return false;
        out.push_back(std::move(value));
    }
    return true;
}

template <class T>
bool ReadValue(const nlohmann::json& j, std::optional<T>& out) {
    T value{};
    if (!ReadValue(j, value)) return false;
    out = std::move(value);
    return true;
}

// The record read from a parsed value, or nothing when it is not such a record.
template <Record R>
std::optional<R> FromValue(const nlohmann::json& j) {
    R record{};
    if (!ReadValue(j, record)) return std::nullopt;
    return record;
}

// Parsed JSON, or a discarded value for malformed text (never throws).
inline nlohmann::json ParseText(std::string_view text) {
    return Engine::ParseJson(text);
}

// The record read from a text; nothing for empty text, malformed JSON, or JSON that is not an
// object of the record's shape.
template <Record R>
std::optional<R> FromJson(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const nlohmann::json j = ParseText(text);
    if (j.is_discarded()) return std::nullopt;
    return FromValue<R>(j);
}

using Ordered = nlohmann::ordered_json;

inline Ordered WriteValue(const std::string& v) {
    return v;
}
inline Ordered WriteValue(int32_t v) {
    return v;
}
inline Ordered WriteValue(int64_t v) {
    return v;
}
inline Ordered WriteValue(bool v) {
    return v;
}
inline Ordered WriteValue(double v) {
    return v;
}
template <Record R>
Ordered WriteValue(const R& record);
template <class T>
Ordered WriteValue(const std::vector<T>& values);
template <class T>
Ordered WriteValue(const std::optional<std::vector<T>>& values);
template <Record R>
Ordered WriteValue(const std::optional<R>& record);

struct Writer {
    Ordered& Object;

    template <class T>
    void operator()(const char* key, const T& field) {
        Object[key] = WriteValue(field);
    }
};

template <Record R>
Ordered WriteValue(const R& record) {
    Ordered object = Ordered::object();
    Writer writer{object};
    R::Fields(record, writer);
    return object;
}

template <class T>
Ordered WriteValue(const std::vector<T>& values) {
    Ordered array = Ordered::array();
    for (const T& value : values) array.push_back(WriteValue(value));
    return array;
}

template <class T>
Ordered WriteValue(const std::optional<std::vector<T>>& values) {
    return values ? WriteValue(*values) : Ordered::array();
}

template <Record R>
Ordered WriteValue(const std::optional<R>& record) {
    return record ? WriteValue(*record) : Ordered(nullptr);
}

// Compact JSON text of a record; text that is not valid UTF-8 is written with replacement
// characters rather than failing.
template <Record R>
std::string ToJson(const R& record) {
    return WriteValue(record).dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

} // namespace Quildor::Arena::MetaJson
