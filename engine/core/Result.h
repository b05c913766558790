#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace Quildor::Engine {

// Why an operation failed, in words fit for a log line ("cannot create /a/b: Permission denied").
struct Failure {
    std::string Text;
};

// What an engine operation that can fail returns: its value, or a failure with the reason.
// `Result<>` is the form for operations with nothing to give back but success. A result must be
// looked at; a caller that means to go on whatever happened says so with a cast to void.
//
//     Result<TexturePtr> read = PngFile::Read(path);
//     if (!read) return Failure{"no board picture: " + read.Error()};
//     TexturePtr picture = std::move(read).Value();
template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state(std::in_place_index<1>, std::move(failure)) {}

    bool Ok() const { return state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // The value; std::logic_error (naming the failure) when there is none: asking a failed result
    // for its value is a fault of the caller, not a failure of the operation.
    T& Value() & {
        Require();
        return std::get<0>(state);
    }
    const T& Value() const& {
        Require();
        return std::get<0>(state);
    }
    T&& Value() && {
        Require();
        return std::get<0>(std::move(state));
    }

    // The reason of a failure; empty on success.
    const std::string& Error() const {
        static const std::string none;
        return Ok() ? none : std::get<1>(state).Text;
    }

private:
    void Require() const {
        if (!Ok()) throw std::logic_error("no value in a failed result: " + Error());
    }

    std::variant<T, Failure> state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    // Success.
    Result() = default;
    Result(Failure failure) : failed(true), error(std::move(failure.Text)) {}

    bool Ok() const { return !failed; }
    explicit operator bool() const { return Ok(); }
    // The reason of a failure; empty on success.
    const std::string& Error() const { return error; }

private:
    bool failed = false;
    std::string error;
};

} // namespace Quildor::Engine
