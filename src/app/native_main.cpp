// The native game: an SDL2 window with the OpenGL ES renderer, or, with --screenshot, one frame
// rendered offscreen (EGL, no display needed) to a PNG file. It starts at the "Loading" scene.
//
//   apogee_native                          open the window: F12 saves a screenshot in the pictures
//                                          folder, Esc or Ctrl+Q quits
//   apogee_native --screenshot out.png     render frame 60 of the scene offscreen and exit
//        [--frame N] [--size 720x1280]
//   apogee_native --selftest [--seconds S] log every touch; exit 0 after a drag (press, move,
//                                          release), 1 when none came within S seconds
//   --scene NAME                           the scene to start (default: Loading)
//   --analytics-url URL                    send the window game's analytics to this collector
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/screenshot_folder.h"
#include "app/sdl_browser.h"
#include "app/sdl_window.h"
#include "engine/core/quoted_input.h"
#include "engine/engine.h"
#include "engine/render/render_world.h"
#include "platform/analytics/native_analytics.h"
#include "platform/file_settings_store.h"
#include "platform/gl/egl_offscreen.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/png_image.h"
#include "platform/openal_audio.h"
#include "screens/game_components.h"
#include "session/level_commands.h"
#include "session/play_session.h"

namespace apogee {
namespace {

struct Options {
    std::string scene = "Loading";
    std::string screenshot;
    int frame = 60;
    int frames = 0;  // window: quit after this many frames shown (0: when closed)
    int width = 720;
    int height = 1280;
    bool selftest = false;
    float selftestSeconds = 20;
    std::optional<std::string> analyticsUrl;
    tools::SessionOptions session;  // --record FILE, --autoplay
};

// Logs the touches of every frame, and notes whether a whole drag has arrived.
class TouchLogger final : public Component {
    APOGEE_COMPONENT(TouchLogger, Component)
public:
    void Update() override {
        // Indexed by the numeric value of TouchPhase, so the order of the names must match the
        // enum.
        static const char* kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        for (const Touch& t : engine().input().Touches()) {
            // A resting finger would otherwise log a line in every frame.
            if (t.phase == TouchPhase::Stationary) continue;
            char line[128];
            std::snprintf(line, sizeof(line), "touch finger=%d phase=%s x=%.1f y=%.1f", t.fingerId,
                          kPhases[static_cast<int>(t.phase)], t.position.x, t.position.y);
            engine().log().Info(line);
            // The three flags latch in order and are not reset: a move counts only after a press,
            // and a release only after a move, so a lone tap is not a drag.
            if (t.phase == TouchPhase::Began) m_began = true;
            if (t.phase == TouchPhase::Moved && m_began) m_moved = true;
            if (t.phase == TouchPhase::Ended && m_moved) m_dragged = true;
        }
    }
    bool Dragged() const { return m_dragged; }

private:
    bool m_began = false;
    bool m_moved = false;
    bool m_dragged = false;
};

// Fills `o` from the command line; Help or Error when the program should stop.
CommandLine::Result Parse(int argc, char** argv, Options& o) {
    CommandLine cl("apogee_native", "The game in a window (or one frame offscreen with --screenshot).");
    cl.Text("--scene", "NAME", &o.scene, "scene to start (default Loading)");
    cl.Custom(
        "--size", "WxH",
        [&o](std::string_view text, std::string& error) {
            int w = 0, h = 0;
            char tail = 0;
            const std::string s(text);
            if (std::sscanf(s.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
                error = "expected WIDTHxHEIGHT in pixels, e.g. 720x1280";
                return false;
            }
            o.width = w;
            o.height = h;
            return true;
        },
        "window or picture size in pixels (default 720x1280)");
    cl.Text("--screenshot", "FILE", &o.screenshot, "render one frame offscreen to this PNG and exit");
    cl.Int("--frame", "N", &o.frame, 1, 1'000'000, "the frame --screenshot draws (default 60)");
    cl.Int("--frames", "N", &o.frames, 0, 1'000'000'000,
           "quit after N frames in the window (start-up timings; default 0: run until closed)");
    cl.Flag("--selftest", &o.selftest, "log every touch; exit 0 after a drag, 1 when none comes in time");
    cl.Float("--seconds", "S", &o.selftestSeconds, 0.1f, 3600.0f, "time the self-test waits (default 20)");
    cl.Custom(
        "--analytics-url", "URL",
        [&o](std::string_view text, std::string&) {
            o.analyticsUrl = std::string(text);
            return true;
        },
        "send analytics to this collector (http or https; empty: keep them queued)");
    tools::AddRecordOption(
        cl, &o.session.recordPath,
        "record the run to FILE (apogee_headless --replay FILE plays it); prints the outcome and state hash");
    cl.Flag("--autoplay", &o.session.autoplay, "the planning bot plays, level after level");
    cl.Flag("--autoplay-greedy", &o.session.greedy,
            "the greedy pilot (the web game's ?autoplay) plays, level after level");
    return cl.Parse(argc, argv);
}

// With durableSettings false the settings and browser keep the defaults of EngineDef, so
// screenshot and self-test runs do not go through the FileSettingsStore. RunWindow relies on the
// true case when it casts the settings.
EngineDef MakeEngineDef(bool durableSettings) {
    EngineDef def;
    def.assetRoot = APOGEE_DEFAULT_ASSET_DIR;
    if (durableSettings) {
        def.settings = std::make_unique<FileSettingsStore>();
        def.browser = std::make_unique<SdlBrowser>();
    }
    return def;
}

int RunScreenshot(const Options& o) {
    std::string error;
    auto target = gl::EglOffscreen::Create(o.width, o.height, 4, &error);
    if (!target) {
        std::fprintf(stderr, "apogee_native: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    gl::GlRenderer renderer;
    if (!renderer.Init(&error)) {
        std::fprintf(stderr, "apogee_native: %s\n", error.c_str());
        return 1;
    }
    renderer.SetFramebuffer(target->Framebuffer());
    Engine engine(MakeEngineDef(false));
    engine.input().SetScreenSize(o.width, o.height);
    if (!engine.LoadSceneNow(o.scene)) {
        std::fprintf(stderr, "apogee_native: the scene %s did not load\n", QuoteInput(o.scene).c_str());
        return 1;
    }
    // Only the chosen frame is drawn; the ones before it are simulated.
    for (int f = 1; f < o.frame; ++f) engine.Step(1.0f / 60.0f);
    engine.Module<RenderWorld>().SetBackend(&renderer);
    engine.Step(1.0f / 60.0f);
    gl::Image image{o.width, o.height, {}};
    target->ReadPixels(image.rgba);
    if (!gl::WritePng(o.screenshot, image)) {
        std::fprintf(stderr, "apogee_native: cannot write %s\n", o.screenshot.c_str());
        return 1;
    }
    const RenderStats& stats = engine.Module<RenderWorld>().LastStats();
    const FrameStats& frame = engine.Module<RenderWorld>().LastFrame().stats;
    std::printf(
        "apogee_native: frame %d of \"%s\" (%dx%d) -> %s\n  %d draw calls, %d triangles, %d state changes; "
        "%d of %d renderers visible in %d batches, %d blob shadows, %d particles\n  %s\n",
        o.frame, o.scene.c_str(), o.width, o.height, o.screenshot.c_str(), stats.drawCalls, stats.triangles,
        stats.stateChanges, frame.visible, frame.renderers, frame.batches, frame.shadows, frame.particles,
        gl::GlRenderer::DescribeContext().c_str());
    return 0;
}

int RunWindow(const Options& o) {
    SdlWindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    // The self-test is driven by a tool that moves the pointer in and out: focus must not pause it.
    wo.pauseOnFocusLoss = !o.selftest;
    std::string error;
    auto window = SdlWindow::Open(wo, &error);
    if (!window) {
        std::fprintf(stderr,
                     "apogee_native: %s\nNo display? Run it under a virtual one: "
                     "xvfb-run -a -s \"-screen 0 720x1280x24\" apogee_native\n",
                     error.c_str());
        return 1;
    }
    gl::GlRenderer renderer;
    if (!renderer.Init(&error)) {
        std::fprintf(stderr, "apogee_native: %s\n", error.c_str());
        return 1;
    }
    // 4x antialiasing on a GPU. A software rasteriser draws without it: it would compile its
    // multisampled paths at start-up (about 50 ms) and shade every pixel four times a frame.
    if (!gl::GlRenderer::IsSoftwareRasterizer()) renderer.SetMultisampling(4);
    EngineDef def = MakeEngineDef(!o.selftest);
    def.sceneLoadsBeforeNextFrame = true;  // the splash is on screen while the play scene loads
    // Without a sound device it plays silently and says so in one info line.
    def.audio = std::make_unique<OpenAlAudio>();
    // Reports wait in the data folder's queue and go to the collector from a worker thread; the
    // self-test's touches are not play and report nothing that lasts.
    NativeAnalytics* analytics = nullptr;
    if (!o.selftest) {
        auto backend = NativeAnalytics::ForProgram(o.analyticsUrl ? &*o.analyticsUrl : nullptr, "linux");
        analytics = backend.get();
        def.analytics = std::move(backend);
    }
    Engine engine(std::move(def));
    // The store was opened before the engine existed: hand it the log (lines it held come first).
    if (!o.selftest) static_cast<FileSettingsStore&>(engine.settings()).RouteLogTo(engine.log());
    if (analytics) analytics->RouteLogTo(engine.log());
    engine.log().Info("apogee_native: " + gl::GlRenderer::DescribeContext());
    RenderWorld& world = engine.Module<RenderWorld>();
    world.SetBackend(&renderer);
    engine.input().SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
    tools::PlaySession session(o.session);
    session.Begin(engine, o.scene);
    if (!engine.LoadSceneNow(o.scene)) {
        std::fprintf(stderr, "apogee_native: the scene %s did not load\n", QuoteInput(o.scene).c_str());
        return 1;
    }
    if (!o.selftest) std::printf("Apogee: drag to steer, F12 saves a screenshot, Esc or Ctrl+Q quits.\n");
    // The logger outlives the scene changes the game makes on its own (Loading hands over to the play
    // scene within a second), so the pointer below stays valid for the whole self-test.
    TouchLogger* logger = nullptr;
    if (o.selftest) {
        GameObject& loggerObject = engine.CreateGameObject("TouchLogger");
        engine.DontDestroyOnLoad(loggerObject);
        logger = &loggerObject.AddComponent<TouchLogger>();
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto started = last;
    bool wasPaused = false;
    int shown = 0;
    while (window->PollEvents(engine.input()) && !engine.QuitRequested()) {
        engine.input().SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
        const bool screenshot = window->TakeScreenshotRequest();
        engine.audio().SetPaused(window->Paused());
        if (window->Paused()) {
            // What waits goes now: a hidden window is often the last the player sees of the game.
            if (!wasPaused) engine.analytics().Flush();
            // Game time stands still; the last picture is redrawn when the window asks for it.
            wasPaused = true;
            if (window->TakeRedrawRequest() || screenshot) {
                world.DrawNow();
                window->Swap();
            }
            window->WaitForEvent(100);
            continue;
        }
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (wasPaused) dt = 1.0f / 60.0f;  // no jump for the time spent paused
        wasPaused = false;
        session.BeforeStep(engine, dt);
        engine.Step(dt);
        session.AfterStep(engine, dt);
        if (screenshot) {
            gl::Image image{window->DrawableWidth(), window->DrawableHeight(), {}};
            gl::GlRenderer::ReadPixels(image.width, image.height, image.rgba);
            const std::string folder = ScreenshotFolder();
            if (folder.empty()) {
                engine.log().Warning("screenshot not saved: no pictures or data folder could be made");
            } else {
                const std::string path = ScreenshotPath(folder);
                if (gl::WritePng(path, image)) {
                    std::printf("Screenshot saved: %s\n", path.c_str());
                    std::fflush(stdout);
                } else {
                    engine.log().Warning("screenshot not saved: cannot write " + path);
                }
            }
        }
        window->Swap();
        if (o.frames > 0 && ++shown >= o.frames) break;
        if (logger) {
            if (logger->Dragged()) {
                engine.log().Info("selftest: drag received");
                return 0;
            }
            if (std::chrono::duration<float>(Clock::now() - started).count() > o.selftestSeconds) {
                engine.log().Error("selftest: no drag within the time allowed");
                return 1;
            }
        }
    }
    engine.Quit();
    return session.Finish(engine, stdout) ? 0 : 1;
}

}  // namespace
}  // namespace apogee

int main(int argc, char** argv) {
    // The level tools' commands (the autoplay bot runs `apogee_native plan ...` for its plans).
    if (argc > 1 && argv[1][0] != '-') {
        const int rc = apogee::tools::RunLevelCommand(argc - 1, argv + 1, APOGEE_DEFAULT_ASSET_DIR);
        if (rc >= 0) return rc;
    }
    apogee::Options options;
    if (const auto result = apogee::Parse(argc, argv, options); result != apogee::CommandLine::Result::Run)
        return apogee::CommandLine::ExitCode(result);
    apogee::RegisterGameComponents();
    return options.screenshot.empty() ? apogee::RunWindow(options) : apogee::RunScreenshot(options);
}
