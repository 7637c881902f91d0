#pragma once
// WebGame: the web program's parts, wired in web_main.cpp. The engine is stepped from the
// browser's animation frame; game time stands still while the page is hidden.

#include <cstdint>
#include <memory>

#include "app/web/web_autoplay.h"
#include "engine/engine.h"
#include "platform/gl/gl_renderer.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_input.h"
#include "platform/web/web_page.h"
#include "platform/web/web_settings_store.h"

namespace apogee::web {

struct WebGame {
    WebPage page;
    WebSettingsStore* settings = nullptr;  // owned by the engine
    std::unique_ptr<Engine> engine;
    std::unique_ptr<WebCanvas> canvas;
    std::unique_ptr<gl::GlRenderer> renderer;
    std::unique_ptr<WebInput> input;
    std::unique_ptr<WebAutoplay> autoplay;  // pages opened with ?autoplay

    double lastFrameMs = 0;        // animation-frame time of the last step; 0: next step is a fresh start
    uint64_t animationFrames = 0;  // animation-frame callbacks, stepped or not
    int contextLosses = 0;
    int contextRestores = 0;

    // One engine step of `dt` seconds, with the autoplay's touches before it.
    void Step(float dt);

    static WebGame* Instance();
};

// The test hook (web_test_hook.cpp): window.apogeeTest on pages opened with ?apogee-test.
void InstallTestHook(WebGame& game);

}  // namespace apogee::web
