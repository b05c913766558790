#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "director/SimCheck.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv, argv + argc);
    try {
        // The self-check comes before anything of the engine is touched.
        if (Quildor::Arena::SimCheck::RunIfAsked(args, std::cout)) return 0;
    } catch (const std::exception& e) {
        std::cerr << "Quildor simcheck: failed: " << e.what() << '\n';
        return 2;
    }
    std::cerr << "Quildor director: the game's window is not built yet; only -simcheck runs\n";
    return 1;
}
