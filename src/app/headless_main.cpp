// The headless game: the engine stepped at a fixed rate with no window, for tools and CI.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "screens/game_components.h"

int main(int argc, char** argv) {
    int frames = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    }
    apogee::RegisterGameComponents();
    apogee::EngineDef def;
    def.assetRoot = APOGEE_DEFAULT_ASSET_DIR;
    apogee::Engine engine(std::move(def));
    for (int f = 0; f < frames; ++f) engine.Step(1.0f / 60.0f);
    std::printf("Apogee headless: stepped %d frames at 60 Hz (%.2f s of game time), %zu objects in the scene.\n",
                frames, engine.time().GameTimePrecise(), engine.ObjectCount());
    return 0;
}
