// unitfixture DIR: paints the small unit-art set into DIR (sheets, unit files and the registry),
// for the rendering bench to run on through QUILDOR_ASSETS=DIR.
#include <cstdio>

#include "tools/unitfixture/UnitFixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: unitfixture DIR\n");
        return 2;
    }
    const Quildor::Engine::Result<> written = Quildor::Tools::UnitFixture::Write(argv[1]);
    if (!written) {
        std::fprintf(stderr, "Quildor unitfixture: %s\n", written.Error().c_str());
        return 1;
    }
    return 0;
}
