#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quildor::Testing {

// A piece of process-wide state that every test must leave as it found it: a static that the
// game's set-up fills (the seat flip, the seats' looks), the log sink, the asset root. The shared
// test main keeps the state of every registered probe before each test and each test suite and
// compares afterwards: what left it changed fails, and the kept state is put back so that the
// tests after it start clean.
//
// A probe is registered by the support layer of the code that owns the state (render's statics by
// quildor_test_render), so that an executable checks exactly what it links.
class StateProbe {
public:
    // The state at one moment.
    class Kept {
    public:
        virtual ~Kept() = default;
        // Nothing while the state equals what was kept; otherwise what it was and what it is now.
        virtual std::optional<std::string> Change() const = 0;
        // Puts the kept state back (as far as it can be: a lost log sink cannot come back).
        virtual void Restore() = 0;
    };

    // `name` says what the state is ("View::Flip"), `guard` what keeps it in a test ("a FlipGuard").
    StateProbe(std::string name, std::string guard) : Name(std::move(name)), Guard(std::move(guard)) {}
    virtual ~StateProbe() = default;
    StateProbe(const StateProbe&) = delete;
    StateProbe& operator=(const StateProbe&) = delete;

    virtual std::unique_ptr<Kept> Keep() const = 0;

    const std::string Name;
    const std::string Guard;
};

// A probe over a value that is read, compared with ==, shown as text and written back.
template <typename T>
class ValueProbe final : public StateProbe {
public:
    ValueProbe(std::string name, std::string guard, std::function<T()> read,
               std::function<void(const T&)> write, std::function<std::string(const T&)> show)
        : StateProbe(std::move(name), std::move(guard)), read(std::move(read)), write(std::move(write)),
          show(std::move(show)) {}

    std::unique_ptr<Kept> Keep() const override { return std::make_unique<KeptValue>(*this, read()); }

private:
    class KeptValue final : public Kept {
    public:
        KeptValue(const ValueProbe& probe, T value) : probe(probe), value(std::move(value)) {}
        std::optional<std::string> Change() const override {
            const T now = probe.read();
            if (now == value) return std::nullopt;
            return "was " + probe.show(value) + ", now " + probe.show(now);
        }
        void Restore() override { probe.write(value); }

    private:
        const ValueProbe& probe;
        T value;
    };

    std::function<T()> read;
    std::function<void(const T&)> write;
    std::function<std::string(const T&)> show;
};

// Adds a probe for the rest of the program. Safe during static initialisation, which is how the
// layers' probe files call it.
void AddStateProbe(std::unique_ptr<StateProbe> probe);
const std::vector<std::unique_ptr<StateProbe>>& StateProbes();

// The state of every registered probe at one moment.
class KeptStates {
public:
    KeptStates();
    // One line for each state that changed since ("View::Flip was false, now true; keep it with a
    // FlipGuard"), with the kept state put back; empty when nothing changed.
    std::vector<std::string> RestoreChanged();

private:
    std::vector<std::pair<const StateProbe*, std::unique_ptr<StateProbe::Kept>>> kept;
};

} // namespace Quildor::Testing
