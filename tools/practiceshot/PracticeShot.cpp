// practiceshot DIR: a practice match in progress as each seat's phone shows it, as PNG files for
// a person to look at (seat 1 sees the arena mirrored, its own side at the bottom).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/practiceshot/PracticeStage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: practiceshot DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    for (int seat : {0, 1}) {
        Quildor::Tools::PracticeStage stage({.Seat = seat});
        const std::filesystem::path file = dir / ("practice-seat" + std::to_string(seat) + ".png");
        const Quildor::Engine::Result<> saved = stage.Save(file);
        if (!saved) {
            std::fprintf(stderr, "practiceshot: %s: %s\n", file.c_str(), saved.Error().c_str());
            ++failures;
            continue;
        }
        std::printf("%s: match %.1f s, tick %d\n", file.c_str(), stage.Game().Times().matchTime,
                    stage.Game().Mode().match->Tick);
    }
    return failures == 0 ? 0 : 1;
}
