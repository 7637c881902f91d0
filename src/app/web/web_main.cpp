// The web game, from its "Loading" scene: WebGL 2 through the same GL ES 3 renderer as the native window, touch and
// mouse input, settings on localStorage, stepped once per animation frame.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/web/web_game.h"
#include "engine/core/quoted_input.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"
#include "platform/openal_audio.h"
#include "platform/web/web_analytics.h"
#include "platform/web/web_host.h"
#include "platform/web/web_services.h"
#include "screens/game_components.h"
#include "screens/ui_setting_panel.h"

namespace apogee::web {
namespace {

// Null until Run sets it, and never cleared after that. Frame reads it without a check, which
// holds because Run starts the frame loop only after everything Frame uses exists.
WebGame* g_game = nullptr;

bool StartRenderer(WebGame& game) {
    std::string error;
    auto renderer = std::make_unique<gl::GlRenderer>();
    // Only the splash's UI program is waited for; the browser compiles the others while the first
    // frame goes out, and the second frame collects them (Frame).
    if (!renderer->Init(&error, gl::GlRenderer::ProgramWait::UiOnly)) {
        WebPage::ShowError("the renderer did not start: " + error, true);
        return false;
    }
    renderer->SetMultisampling(game.canvas->RendererSamples());
    game.renderer = std::move(renderer);
    game.engine->Module<RenderWorld>().SetBackend(game.renderer.get());
    return true;
}

EM_BOOL Frame(double timeMs, void*) {
    WebGame& game = *g_game;
    Engine& engine = *game.engine;
    ++game.animationFrames;
    if (game.page.Hidden() || !game.renderer) {
        game.lastFrameMs = 0;  // nothing moves while hidden, and there is no jump on return
        return EM_TRUE;
    }
    if (game.canvas->Update()) {
        engine.input().SetScreenSize(game.canvas->Width(), game.canvas->Height());
        engine.Module<UiSystem>().SetSafeArea(game.canvas->SafeArea());
    }
    game.renderer->SetSceneScale(game.canvas->SceneScale());
    // From the second frame on, the programs Init left compiling must have built: a failure, found
    // here or by a frame that needed one of them, stops the game with the reason.
    if (std::string error; engine.time().FrameCount() >= 1 && !game.renderer->FinishPrograms(&error)) {
        WebPage::ShowError("the renderer did not start: " + error, true);
        game.engine->Module<RenderWorld>().SetBackend(nullptr);
        game.renderer.reset();
        return EM_TRUE;
    }
    const double dt = game.lastFrameMs > 0 ? (timeMs - game.lastFrameMs) / 1000.0 : 1.0 / 60.0;
    game.lastFrameMs = timeMs;
    game.Step(static_cast<float>(dt > 0 ? dt : 0));
    game.page.FirstFrameDrawn();
    return EM_TRUE;
}

// A legal page the page names on its <html> element; empty (the build's) when absent or not https.
std::string PageLink(Engine& engine, const char* attribute) {
    std::string url = WebHost::HtmlAttribute(attribute);
    if (!url.empty() && url.rfind("https://", 0) != 0) {
        engine.log().Warning(std::string("Apogee web: the page's ") + attribute + " \"" + url +
                             "\" is not an https address; the build's page is linked instead");
        return {};
    }
    return url;
}

struct Options {
    std::string scene = "Loading";
};

int Run(int argc, char** argv) {
    // The page passes no arguments; the parser keeps the three programs' options alike.
    Options options;
    CommandLine cl("apogee_web", "The game in the browser.");
    cl.Text("--scene", "NAME", &options.scene, "scene to start (default Loading)");
    if (cl.Parse(argc, argv) != CommandLine::Result::Run) return 2;

    g_game = new WebGame();  // lives as long as the page
    WebGame& game = *g_game;

    auto settings = std::make_unique<WebSettingsStore>();
    game.settings = settings.get();
    EngineDef def;
    def.assetRoot = "/assets";
    def.consoleLog = false;
    def.sceneLoadsBeforeNextFrame = true;  // the splash is on screen while the play scene loads
    def.settings = std::move(settings);
    def.haptics = std::make_unique<WebHaptics>();
    def.browser = std::make_unique<WebBrowser>();
    def.audio = std::make_unique<OpenAlAudio>();
    // Inside an ad's frame nothing is uploaded or queued: the reports go to the ad's glue.
    WebAnalytics* reports = nullptr;
    if (WebHost::Present()) {
        def.analytics = std::make_unique<HostAnalytics>();
    } else {
        auto analytics = std::make_unique<WebAnalytics>();
        reports = analytics.get();
        def.analytics = std::move(analytics);
    }
    game.engine = std::make_unique<Engine>(std::move(def));
    Engine& engine = *game.engine;
    engine.log().AddSink(&WebPage::ConsoleSink);
    game.settings->SetLog(&engine.log());
    if (reports) reports->SetLog(&engine.log());
    UISettingPanel::SetDefaultUrls(PageLink(engine, "data-privacy-url"), PageLink(engine, "data-terms-url"));

    std::string error;
    game.canvas = WebCanvas::Create({}, &error);
    if (!game.canvas) {
        WebPage::ShowError(error, true);
        return 1;
    }
    if (!StartRenderer(game)) return 1;
    engine.log().Info("Apogee web: " + gl::GlRenderer::DescribeContext());

    game.canvas->OnContextLost([&game] {
        ++game.contextLosses;
        game.engine->Module<RenderWorld>().SetBackend(nullptr);
        game.renderer.reset();
        game.engine->log().Warning("Apogee web: the WebGL context was lost; waiting for it to come back");
    });
    game.canvas->OnContextRestored([&game] {
        ++game.contextRestores;
        if (StartRenderer(game)) game.engine->log().Info("Apogee web: the WebGL context is back");
    });
    // Sound waits for the page's first gesture (the browser keeps the audio context suspended until
    // one) and stops with the game while the page is hidden; a host may want none at all (an ad
    // network whose ads carry no sound).
    const bool silent = WebHost::Silent();
    const auto pauseAudio = [&game, silent] {
        game.engine->audio().SetPaused(silent || game.page.Hidden() || !game.page.GestureSeen());
    };
    pauseAudio();
    game.page.OnVisibilityChanged([&game, pauseAudio](bool hidden) {
        pauseAudio();
        game.lastFrameMs = 0;
        game.engine->log().Info(hidden ? "Apogee web: page hidden, game paused" : "Apogee web: page shown, resumed");
    });
    // The page has already resumed the audio contexts inside this same gesture.
    game.page.OnFirstGesture(pauseAudio);

    engine.input().SetScreenSize(game.canvas->Width(), game.canvas->Height());
    engine.Module<UiSystem>().SetSafeArea(game.canvas->SafeArea());
    game.input = std::make_unique<WebInput>(engine.input());
    InstallTestHook(game);
    if (WebAutoplay::Requested()) {
        game.autoplay = std::make_unique<WebAutoplay>();
        engine.log().Info("Apogee web: autoplay (the greedy pilot plays level after level)");
    }

    RegisterGameComponents();
    if (!engine.LoadSceneNow(options.scene)) {
        WebPage::ShowError("the scene " + QuoteInput(options.scene) + " did not load", true);
        return 1;
    }
    emscripten_request_animation_frame_loop(&Frame, nullptr);
    return 0;
}

}  // namespace

void WebGame::Step(float dt) {
    if (autoplay) autoplay->BeforeStep(*engine, dt);
    engine->Step(dt);
    if (autoplay) autoplay->AfterStep(*engine);
}

WebGame* WebGame::Instance() { return g_game; }

}  // namespace apogee::web

int main(int argc, char** argv) { return apogee::web::Run(argc, argv); }
