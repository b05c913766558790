#pragma once

namespace Quildor::Testing {

// Keeps a variable's value on construction and writes it back on destruction: for a static the
// game's set-up fills that has no guard of its own (ValueGuard glow(Ambience::HalfGlow);).
template <typename T>
class ValueGuard {
public:
    explicit ValueGuard(T& variable) : variable(variable), kept(variable) {}
    ~ValueGuard() { variable = kept; }
    ValueGuard(const ValueGuard&) = delete;
    ValueGuard& operator=(const ValueGuard&) = delete;

private:
    T& variable;
    T kept;
};

} // namespace Quildor::Testing
