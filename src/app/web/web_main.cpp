// The web game's entry point: the engine is stepped from the browser's animation frame.
#include <emscripten/emscripten.h>

#include <cstdio>

#include "engine/engine.h"

namespace {

struct WebApp {
    apogee::Engine engine;
    double lastMs = 0;
};

WebApp* g_app = nullptr;

void Frame() {
    const double now = emscripten_get_now();
    const float dt = g_app->lastMs > 0 ? static_cast<float>((now - g_app->lastMs) / 1000.0) : 1.0f / 60.0f;
    g_app->lastMs = now;
    g_app->engine.Step(dt);
}

}  // namespace

int main() {
    apogee::EngineDef def;
    def.assetRoot = "/assets";
    g_app = new WebApp{apogee::Engine(std::move(def))};
    std::printf("Apogee web: engine started\n");
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
