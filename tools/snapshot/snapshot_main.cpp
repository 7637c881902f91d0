// apogee_snapshot: loads a scene from the assets, steps it at 60 Hz with scripted touches, UI
// requests and events, and draws the last frame offscreen (EGL, no display needed) into a PNG.
// Screenshots for docs and reviews; --help lists the options.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "engine/core/quoted_input.h"
#include "engine/engine.h"
#include "engine/render/render_world.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/resources.h"
#include "engine/ui/ui_register.h"
#include "platform/gl/egl_offscreen.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/png_image.h"
#include "runtime/logic_node_mgr.h"
#include "screens/game_components.h"
#include "showcase/showcase_scene.h"
#include "ui/ui_manager.h"

namespace {

using apogee::Vec2;

// Each command-line option is parsed into a plain local or into Action records, and nothing runs
// until the whole line has been accepted. After that main creates the GL target, the renderer and
// the engine in that order, loads the scene, and before each step replays the actions whose frame
// number matches. The renderer is attached to the engine's render world for the last step alone,
// and the pixels are read back once the engine is gone. Actions are never sorted: those of one
// frame run in the order they were appended.
struct Action {
    enum class Kind { Down, Move, Up, Show, Event } kind;
    int frame = 0;
    Vec2 at;
    std::string name;     // Show: the UI element
    apogee::UIArgs args;  // Show
    uint32_t key = 0;     // Event
    // Kept as text and converted when the event is sent; the --event parser has already checked
    // that it is one of these forms.
    std::string value;    // Event: "", "true", "false" or a number
};

// Strict decimal parser: an optional minus and then digits to the end of the text, with no plus
// sign, spaces or trailing characters. On failure out keeps its old value.
bool ReadInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    int v = 0;
    bool negative = false;
    size_t i = 0;
    if (text[0] == '-') negative = true, i = 1;
    // Rejects a lone "-", which would otherwise pass through the loop untouched and read as 0.
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // Checking after every digit keeps the arithmetic inside an int: v is at most 100,000,000
        // when the next digit arrives, so the largest intermediate value is 1,000,000,009.
        if (v > 100'000'000) return false;
    }
    out = negative ? -v : v;
    return true;
}

// Splits at the first comma and leaves the rest to ReadInt, so "1,2,3" fails on "2,3". Coordinates
// are whole numbers and may be negative; out is written only when both halves parse.
bool ReadPoint(std::string_view text, Vec2& out) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    int x = 0, y = 0;
    if (!ReadInt(text.substr(0, comma), x) || !ReadInt(text.substr(comma + 1), y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// Keeps empty parts, so the result has one more part than there are separators: "a::b" gives "a",
// "", "b", and an empty text gives one empty part. Callers rely on this to reject missing fields.
// The views point into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Runs one index past the last character so that the end of the text closes the final part
    // like a separator.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == sep) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// UI arguments: "3" an integer, "0.5" a float, "true"/"false" a flag, up to four; none gives
// an empty array.
bool ReadArgs(std::string_view text, apogee::UIArgs& out) {
    using apogee::UIArg;
    // Values are collected first because the size of the argument array must be known before it is
    // created. It also leaves out untouched when a part is bad.
    std::vector<UIArg> values;
    if (!text.empty())
        for (std::string_view part : Split(text, ',')) {
            // The order of the tests decides the type: "3" stops at ReadInt and becomes an
            // integer, while "3.0" fails there and becomes a float. A whole number above ReadInt's
            // limit, such as 200000000, also ends up as a float.
            int i = 0;
            if (part == "true" || part == "false") {
                values.emplace_back(part == "true");
            } else if (ReadInt(part, i)) {
                values.emplace_back(i);
            } else {
                // strtof needs a terminated string, which a view into the middle of the option
                // does not provide.
                const std::string number(part);
                char* end = nullptr;
                const float f = std::strtof(number.c_str(), &end);
                // The end check refuses trailing characters, as in "1.5x". The empty check is
                // needed as well, since for "" strtof stops at the start, which is also the end;
                // this is what rejects "1,,2".
                if (number.empty() || end != number.c_str() + number.size()) return false;
                values.emplace_back(f);
            }
        }
    // The array is made with the right number of zeros, and the loop below then replaces each one
    // with the parsed value and its type.
    switch (values.size()) {
        case 0:
            out = apogee::UIArgs::Empty();
            return true;
        case 1:
            out = apogee::UIArgs::Of({0});
            break;
        case 2:
            out = apogee::UIArgs::Of({0, 0});
            break;
        case 3:
            out = apogee::UIArgs::Of({0, 0, 0});
            break;
        case 4:
            out = apogee::UIArgs::Of({0, 0, 0, 0});
            break;
        default:
            return false;
    }
    for (size_t i = 0; i < values.size(); ++i) out.Set(static_cast<int>(i), values[i]);
    return true;
}

// Each output pixel averages an n x n block (the edges' partial blocks are dropped).
apogee::gl::Image Downscale(const apogee::gl::Image& in, int n) {
    // Integer division drops the partial blocks: a width of 1081 with n = 4 gives 270 columns and
    // leaves the last input column unread. n must be at least 1.
    apogee::gl::Image out{in.width / n, in.height / n, {}};
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // An int is ample here: even 8 x 8 samples of 255 add up to only 16320. The
                // division below truncates, so a 2 x 2 block of 10, 20, 30 and 41 sums to 101 and
                // gives 25. Alpha is averaged like the colours.
                int sum = 0;
                for (int dy = 0; dy < n; ++dy)
                    for (int dx = 0; dx < n; ++dx)
                        sum += in.rgba[(static_cast<size_t>(y * n + dy) * static_cast<size_t>(in.width) +
                                        static_cast<size_t>(x * n + dx)) *
                                           4 +
                                       static_cast<size_t>(c)];
                out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4 +
                         static_cast<size_t>(c)] = static_cast<uint8_t>(sum / (n * n));
            }
    return out;
}

}  // namespace

// Returns the parser's own exit code when parsing ends the run, 1 when any setup, load or write
// step fails, and 0 once the PNG is written.
int main(int argc, char** argv) {
    int frames = 60;
    int width = 1080;
    int height = 1920;
    int samples = 4;
    int downscale = 1;
    std::string scene = "PlayScene";
    std::string out = "snapshot.png";
    std::vector<std::string> prefabs;
    std::vector<std::pair<std::string, int>> settings;
    std::vector<Action> actions;

    apogee::CommandLine cl(
        "apogee_snapshot",
        "Loads a scene from the game's assets, steps it at 60 Hz with no window and writes its last frame,\n"
        "drawn offscreen by the GL renderer (EGL, no display needed), to a PNG.\n"
        "Screen positions are pixels with the origin at the bottom left, as the engine's touches.\n"
        "Frames count from 0; an action at frame F happens before frame F is stepped.\n"
        "Examples:\n"
        "  apogee_snapshot --out home.png\n"
        "  apogee_snapshot --size 750x1334 --tap 30:80,1200 --frames 60 --out settings.png\n"
        "  apogee_snapshot --scene Showcase --prefab UI/GameCanvas --show 1:HomePanel:3,120 --out preview.png");
    cl.Text("--scene", "NAME", &scene, "scene to load (default PlayScene); Showcase is the renderer's showcase");
    cl.Custom(
        "--prefab", "PATH",
        [&](std::string_view text, std::string&) {
            prefabs.emplace_back(text);
            return true;
        },
        "prefab to add to the scene after it loads, e.g. UI/GameCanvas (repeatable)");
    // The minimum of 1 matters to the frame loop, which attaches the renderer at index frames - 1;
    // with no frames nothing would be drawn.
    cl.Int("--frames", "N", &frames, 1, 1'000'000, "frames to step at 60 Hz; the last one is drawn (default 60)");
    cl.Custom(
        "--size", "WxH",
        [&](std::string_view text, std::string& error) {
            const size_t x = text.find('x');
            if (x == std::string_view::npos || !ReadInt(text.substr(0, x), width) ||
                !ReadInt(text.substr(x + 1), height) || width < 16 || height < 16 || width > 8192 || height > 8192) {
                error = "expected WxH, each 16 to 8192";
                return false;
            }
            return true;
        },
        "screen size in pixels (default 1080x1920)");
    cl.Int("--samples", "N", &samples, 0, 16, "multisampling of the offscreen target (default 4)");
    cl.Text("--out", "PATH", &out, "PNG file to write (default snapshot.png)");
    cl.Int("--downscale", "N", &downscale, 1, 8,
           "write the picture N times smaller (each pixel the average of N x N), for small docs images");
    cl.Custom(
        "--set", "KEY=VALUE",
        [&](std::string_view text, std::string& error) {
            const size_t eq = text.find('=');
            int v = 0;
            // Splitting at the first '=' means a second one lands in the value and fails ReadInt.
            // A '=' in first place would leave an empty key.
            if (eq == std::string_view::npos || eq == 0 || !ReadInt(text.substr(eq + 1), v)) {
                error = "expected KEY=INTEGER";
                return false;
            }
            settings.emplace_back(std::string(text.substr(0, eq)), v);
            return true;
        },
        "a settings-store value before the scene loads, e.g. GameLevel=7 (repeatable)");
    cl.Custom(
        "--tap", "F:X,Y",
        [&](std::string_view text, std::string& error) {
            const auto parts = Split(text, ':');
            Action a{Action::Kind::Down};
            if (parts.size() != 2 || !ReadInt(parts[0], a.frame) || a.frame < 0 || !ReadPoint(parts[1], a.at)) {
                error = "expected FRAME:X,Y";
                return false;
            }
            actions.push_back(a);
            // The release is a separate action one frame later, so the engine steps once with the
            // finger down. If F is the last frame, the release falls outside the run and the
            // picture shows the finger still pressed.
            Action up = a;
            up.kind = Action::Kind::Up;
            up.frame = a.frame + 1;
            actions.push_back(up);
            return true;
        },
        "finger down at X,Y before frame F, up before frame F+1 (repeatable)");
    cl.Custom(
        "--drag", "F:X1,Y1:X2,Y2:N",
        [&](std::string_view text, std::string& error) {
            const auto parts = Split(text, ':');
            Action down{Action::Kind::Down};
            Vec2 to;
            int steps = 0;
            if (parts.size() != 4 || !ReadInt(parts[0], down.frame) || down.frame < 0 ||
                !ReadPoint(parts[1], down.at) || !ReadPoint(parts[2], to) || !ReadInt(parts[3], steps) || steps < 1) {
                error = "expected FRAME:X1,Y1:X2,Y2:MOVES";
                return false;
            }
            actions.push_back(down);
            // Moves are evenly spaced and start the frame after the press. For 10:0,0:100,0:4 the
            // finger goes down at frame 10, moves to x = 25, 50, 75 and 100 at frames 11 to 14,
            // and lifts at frame 15, so the last move gets a step of its own before the release.
            for (int i = 1; i <= steps; ++i) {
                Action move{Action::Kind::Move};
                move.frame = down.frame + i;
                move.at = down.at + (to - down.at) * (static_cast<float>(i) / static_cast<float>(steps));
                actions.push_back(move);
            }
            Action up{Action::Kind::Up};
            up.frame = down.frame + steps + 1;
            up.at = to;
            actions.push_back(up);
            return true;
        },
        "finger down at X1,Y1 before frame F, MOVES moves to X2,Y2 (one a frame), then up (repeatable)");
    cl.Custom(
        "--show", "F:NAME[:ARGS]",
        [&](std::string_view text, std::string& error) {
            const size_t colon = text.find(':');
            Action a{Action::Kind::Show};
            if (colon == std::string_view::npos || !ReadInt(text.substr(0, colon), a.frame) || a.frame < 0) {
                error = "expected FRAME:NAME[:ARG,ARG...]";
                return false;
            }
            // Only the first two colons separate fields. "1:HomePanel:3,120" gives frame 1, the
            // name HomePanel and the integers 3 and 120; a further colon stays in the arguments,
            // where ReadArgs refuses it.
            const std::string_view rest = text.substr(colon + 1);
            const size_t colon2 = rest.find(':');
            // Without a second colon colon2 is npos, and substr then takes the whole rest as the
            // name.
            a.name = std::string(rest.substr(0, colon2));
            if (a.name.empty() || !ReadArgs(colon2 == std::string_view::npos ? "" : rest.substr(colon2 + 1), a.args)) {
                error = "expected FRAME:NAME[:ARG,ARG...] with integers, floats (0.5) or true/false";
                return false;
            }
            actions.push_back(std::move(a));
            return true;
        },
        "UIManager.ShowUI(NAME, ARGS) before frame F, e.g. 1:ResultPanel:true (repeatable)");
    cl.Custom(
        "--event", "F:KEY[:VALUE]",
        [&](std::string_view text, std::string& error) {
            const auto parts = Split(text, ':');
            Action a{Action::Kind::Event};
            int key = 0;
            if (parts.size() < 2 || parts.size() > 3 || !ReadInt(parts[0], a.frame) || a.frame < 0 ||
                !ReadInt(parts[1], key) || key < 0) {
                error = "expected FRAME:KEY[:true|false|NUMBER]";
                return false;
            }
            // The negative check above has to come first, since the cast would turn -1 into a huge
            // valid-looking key.
            a.key = static_cast<uint32_t>(key);
            // With two parts the value stays empty, which later means an event without a value.
            // "10:4:" has three parts and is refused for its empty value, so the two cases cannot
            // be confused.
            if (parts.size() == 3) {
                a.value = std::string(parts[2]);
                char* end = nullptr;
                // The comma expression runs strtof only to set end, then tests that the whole text
                // was consumed; the number itself is discarded here and parsed again when the
                // event is sent.
                if (a.value != "true" && a.value != "false" &&
                    (a.value.empty() ||
                     (std::strtof(a.value.c_str(), &end), end != a.value.c_str() + a.value.size()))) {
                    error = "expected FRAME:KEY[:true|false|NUMBER]";
                    return false;
                }
            }
            actions.push_back(std::move(a));
            return true;
        },
        "send the game event KEY to the logic root before frame F, e.g. 10:4:true (GameFinish, success)");
    if (const auto result = cl.Parse(argc, argv); result != apogee::CommandLine::Result::Run)
        return apogee::CommandLine::ExitCode(result);

    std::string error;
    // Comes before the renderer because GL calls need a current context. Being declared first, it
    // is also destroyed last, so the context still exists while the renderer is torn down.
    auto target = apogee::gl::EglOffscreen::Create(width, height, samples, &error);
    if (!target) {
        std::fprintf(stderr, "apogee_snapshot: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    apogee::gl::GlRenderer renderer;
    if (!renderer.Init(&error)) {
        std::fprintf(stderr, "apogee_snapshot: the renderer did not start: %s\n", error.c_str());
        return 1;
    }
    // Directs drawing into the offscreen target, the same one ReadPixels is called on at the end.
    renderer.SetFramebuffer(target->Framebuffer());

    apogee::RegisterUiComponents();
    apogee::RegisterGameComponents();
    // The log sink below holds references to both counters, so they are declared outside the
    // engine's block and outlive it. They are also printed after the engine has gone.
    int warnings = 0;
    int errors = 0;
    {
        // The inner block ends the engine's life before the pixels are read and well before the
        // renderer and the GL target are destroyed.
        apogee::EngineDef def;
        def.assetRoot = APOGEE_DEFAULT_ASSET_DIR;
        apogee::Engine engine(std::move(def));
        engine.log().AddSink([&](apogee::LogLevel level, std::string_view) {
            if (level == apogee::LogLevel::Warning) ++warnings;
            if (level == apogee::LogLevel::Error) ++errors;
        });
        // Uses the same size as the offscreen target, so touch positions and the picture share one
        // pixel grid. It is set before loading, as are the settings, so code that runs during the
        // load already sees both.
        engine.input().SetScreenSize(width, height);
        for (const auto& [key, value] : settings) engine.settings().SetInt(key, value);
        // The showcase is registered from code, and this has to happen before LoadSceneNow asks
        // for it by name. Any other name goes straight to the load.
        if (scene == apogee::ShowcaseScene::kName)
            apogee::ShowcaseScene::Register(engine, {.particles = true, .animate = false, .hud = false});
        if (!engine.LoadSceneNow(scene)) {
            std::fprintf(stderr, "apogee_snapshot: the scene %s did not load (see the log above)\n",
                         apogee::QuoteInput(scene).c_str());
            return 1;
        }
        for (const std::string& path : prefabs) {
            // Load yields the prefab itself and Instantiate makes the object that joins the scene.
            // Prefabs are added in command-line order, and the first failure ends the run without
            // a PNG.
            apogee::GameObject* prefab = engine.resources().Load(path);
            if (!prefab || !apogee::Instantiate(*prefab)) {
                std::fprintf(stderr, "apogee_snapshot: the prefab %s did not load (see the log above)\n",
                             apogee::QuoteInput(path).c_str());
                return 1;
            }
        }
        apogee::RenderWorld& world = engine.Module<apogee::RenderWorld>();
        for (int f = 0; f < frames; ++f) {
            // The full list is scanned every frame, so options may be given in any order. For
            // --tap 5:1,1 --tap 6:2,2 the release of the first tap was appended before the second
            // press, so at frame 6 the finger lifts before it goes down again. Actions at or
            // beyond the frame count never run.
            for (const Action& a : actions) {
                if (a.frame != f) continue;
                switch (a.kind) {
                    case Action::Kind::Down:
                        // Every tap and drag uses finger 0, so gestures that overlap in time act
                        // on one and the same finger.
                        engine.input().FingerDown(0, a.at);
                        break;
                    case Action::Kind::Move:
                        engine.input().FingerMove(0, a.at);
                        break;
                    case Action::Kind::Up:
                        engine.input().FingerUp(0, a.at);
                        break;
                    case Action::Kind::Show: {
                        // A scene without the game flow has an unbuilt registry: build it once.
                        apogee::UIManager* ui = apogee::UIManager::Instance();
                        if (!ui->UIParent()) ui->InitUIMessage();
                        ui->ShowUI(a.name, a.args);
                        break;
                    }
                    case Action::Kind::Event: {
                        apogee::LogicNodeMgr* root = apogee::LogicNodeMgr::Instance();
                        // The three branches pick the type of the event's value: none, bool or
                        // float. Unlike --show there is no integer form, so 10:4:7 sends 7.0f.
                        if (a.value.empty())
                            root->SendEvent(a.key);
                        else if (a.value == "true" || a.value == "false")
                            root->SendEvent(a.key, a.value == "true");
                        else
                            root->SendEvent(a.key, std::strtof(a.value.c_str(), nullptr));
                        break;
                    }
                }
            }
            // Attached just before the final step, so with 60 frames the steps 0 to 58 run without
            // this backend and step 59 draws the picture.
            if (f == frames - 1) world.SetBackend(&renderer);
            // The step is a fixed time, not a measured one, so 60 frames are one second of game
            // time however long they take to compute.
            engine.Step(1.0f / 60.0f);
        }
        // The world holds a pointer to a local renderer; clearing it first means the engine's
        // shutdown cannot reach the renderer through it.
        world.SetBackend(nullptr);
    }
    // The framebuffer belongs to the target rather than the engine, so the picture is still there
    // to read. The pixel buffer starts empty and is filled by ReadPixels.
    apogee::gl::Image image{width, height, {}};
    target->ReadPixels(image.rgba);
    // A factor of 1 would only copy the picture, so it is skipped.
    if (downscale > 1) image = Downscale(image, downscale);
    if (!apogee::gl::WritePng(out, image)) {
        std::fprintf(stderr, "apogee_snapshot: could not write %s\n", out.c_str());
        return 1;
    }
    // Logged warnings and errors are only reported here: a run with error lines still returns 0 as
    // long as the PNG was written.
    std::printf("apogee_snapshot: %s (%dx%d, scene %s, %d frames, %d warning and %d error lines)\n", out.c_str(), width,
                height, scene.c_str(), frames, warnings, errors);
    return 0;
}
