// Feeds arbitrary text to every reader of the line protocol and checks what must hold for any
// input: readers either succeed or throw std::invalid_argument, sanitised texts are safe to put in
// a line, and whatever reads back is written again in the same form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/Wire.h"

namespace {

using Quildor::Sim::Net::Wire;

void Check(bool ok) {
    if (!ok) std::abort();
}

template <typename F>
void Try(F&& f) {
    try {
        f();
    } catch (const std::invalid_argument&) {}
}

void CheckName(std::string_view in) {
    const std::string name = Wire::Name(in);
    Check(!name.empty());
    for (const char c : name)
        Check(c != ' ' && c != ',' && c != ';' && static_cast<unsigned char>(c) >= 0x20);
    Check(Wire::Split(name).size() == 1);
}

void CheckId(std::string_view in) {
    const std::string id = Wire::Id(in);
    Check(!id.empty() && id.size() <= 40);
    for (const char c : id) Check((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
}

void CheckWord(std::string_view word) {
    Try([&] { Check(Wire::Int(std::to_string(Wire::Int(word))) == Wire::Int(word)); });
    Try([&] { Check(Wire::Long(std::to_string(Wire::Long(word))) == Wire::Long(word)); });
    Try([&] { Wire::UInt(word); });
    CheckName(word);
    CheckId(word);
    Try([&] {
        const auto deck = Wire::ParseDeck(word);
        Check(Wire::ParseDeck(Wire::Deck(deck)) == deck);
    });
    Try([&] {
        const auto plays = Wire::ParseInputs(word);
        Check(Wire::ParseInputs(Wire::Inputs(plays)) == plays);
    });
    Try([&] {
        const auto log = Wire::ParseLog(word);
        Check(Wire::ParseLog(Wire::Log(log)) == log);
    });
    const auto look = Wire::ParseLook(word);
    const auto again = Wire::ParseLook(Wire::Look(look[0], look[1], look[2], look[3]));
    Check(again == look);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto words = Wire::Split(line);
    Check(!words.empty());
    for (const std::string& word : words) {
        Check(word.find(' ') == std::string::npos);
        CheckWord(word);
    }
    // The whole line as one field too: this is where blanks and separators meet the readers.
    CheckWord(line);
    return 0;
}
