// The test hook of the web game: on pages opened with ?apogee-test, window.apogeeTest reports
// what the engine saw (the touches of each frame with their phases, the frame count, game time,
// canvas and safe area, settings, the scene and the rocket, the scene's object count and the
// wasm memory and heap in use), describes scene objects by path (shown, position, screen rect,
// text), reaches the engine's settings, browser and haptics, and fast-forwards the game (frames
// of 1/60 s stepped at once, undrawn) for tests that play many levels.
#include <emscripten/emscripten.h>
#include <malloc.h>

#include <cstdio>
#include <deque>
#include <string>
#include <utility>

#include "app/web/web_game.h"
#include "engine/input/input.h"
#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/render/render_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "gameplay/character_control.h"

extern "C" {
int apogee_test_enabled();
void apogee_test_install();
}

namespace apogee::web {
namespace {

// Every touch the engine reports, except stationary ones, and the time step of recent frames.
class FrameRecorder final : public EngineModule {
public:
    struct Entry {
        uint64_t frame;
        Touch touch;
    };
    explicit FrameRecorder(Engine&) {}
    void BeginFrame(Engine& engine) override {
        steps.push_back({engine.time().FrameCount(), engine.time().UnscaledDeltaTime()});
        if (steps.size() > kKeptSteps) steps.pop_front();
        for (const Touch& t : engine.input().Touches()) {
            // A finger held still would otherwise add an entry each frame and crowd everything
            // else out of the 256 in about four seconds at 60 frames a second.
            if (t.phase == TouchPhase::Stationary) continue;
            entries.push_back({engine.time().FrameCount(), t});
            ++total;
            if (entries.size() > kKept) entries.pop_front();
        }
    }
    static constexpr size_t kKept = 256;
    static constexpr size_t kKeptSteps = 32;
    std::deque<Entry> entries;
    std::deque<std::pair<uint64_t, float>> steps;
    // Keeps counting after entries starts dropping its oldest: after 300 touches total is 300 and
    // entries holds the last 256, so a test can tell that 44 are gone.
    uint64_t total = 0;
};

// Set by InstallTestHook and read by TestGame, which every exported function below goes through;
// while it is false they do nothing, or return 0 or the text null.
bool g_enabled = false;

// Numbers pass through as double, so the 64-bit counts are cast by the callers and print exactly
// up to 2^53 with %.0f. snprintf cuts a result at 63 characters.
void Append(std::string& out, const char* format, double a) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), format, a);
    out += buf;
}

void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            Append(out, "\\u%04x", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendRect(std::string& out, const UiRect& r) {
    Append(out, "[%.3f", r.xMin);
    Append(out, ",%.3f", r.yMin);
    Append(out, ",%.3f", r.xMax);
    Append(out, ",%.3f]", r.yMax);
}

void AppendVec3(std::string& out, const Vec3& v) {
    Append(out, "[%.4f", v.x);
    Append(out, ",%.4f", v.y);
    Append(out, ",%.4f]", v.z);
}

// An object by its path of names from a root object ("Canvas/ResultPanel/ResultBtn").
GameObject* FindByPath(Engine& engine, std::string_view path) {
    const size_t slash = path.find('/');
    GameObject* root = engine.Find(path.substr(0, slash));
    // Without a slash, substr(0, npos) was the whole path, so the root itself is the answer.
    // "Canvas/ResultPanel/ResultBtn" looks up Canvas in the engine and leaves
    // "ResultPanel/ResultBtn" to its transform.
    if (!root || slash == std::string_view::npos) return root;
    Transform* found = root->transform().Find(path.substr(slash + 1));
    return found ? &found->gameObject() : nullptr;
}

// What a player sees of one object: shown or not, where it is, its screen rect and text.
std::string ObjectJson(Engine& engine, std::string_view path) {
    GameObject* o = FindByPath(engine, path);
    // A bare null means no such object; an object that merely lacks a RectTransform or UiText
    // still gets its braces, with null in that field.
    if (!o) return "null";
    std::string out = "{\"shown\":";
    out += o->ActiveInHierarchy() ? "true" : "false";
    out += ",\"position\":";
    AppendVec3(out, o->transform().Position());
    out += ",\"rect\":";
    const RectTransform* rect = o->GetComponent<RectTransform>();
    if (rect) {
        AppendRect(out, rect->ScreenRect());
    } else {
        out += "null";
    }
    out += ",\"text\":";
    const UiText* text = o->GetComponent<UiText>();
    if (text) {
        AppendString(out, text->Text());
    } else {
        out += "null";
    }
    out += "}";
    return out;
}

// Writes the JSON by hand in one pass, each key after the first bringing its own leading comma, so
// a new field goes anywhere after "frames". The engine, canvas and settings are used unchecked:
// Run has created them before it calls InstallTestHook, and the hook answers nothing sooner.
std::string StateJson(WebGame& game) {
    // Indexed by the numeric value of TouchPhase, so the order must follow that enum; a new phase
    // needs its name here.
    static const char* kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    Engine& engine = *game.engine;
    const Time& time = engine.time();
    std::string out = "{";
    Append(out, "\"frames\":%.0f", static_cast<double>(time.FrameCount()));
    Append(out, ",\"animationFrames\":%.0f", static_cast<double>(game.animationFrames));
    Append(out, ",\"gameTime\":%.6f", time.GameTimePrecise());
    Append(out, ",\"unscaledTime\":%.6f", time.UnscaledTime());
    Append(out, ",\"lastDelta\":%.6f", time.UnscaledDeltaTime());
    Append(out, ",\"objects\":%.0f", static_cast<double>(engine.ObjectCount()));
    // The builtin counts pages of 64 KiB: 256 pages report 16777216 bytes. This is the whole
    // linear memory, while heapInUse is what malloc has handed out from it.
    Append(out, ",\"wasmMemory\":%.0f", static_cast<double>(__builtin_wasm_memory_size(0)) * 65536.0);
    Append(out, ",\"heapInUse\":%.0f", static_cast<double>(mallinfo().uordblks));
    out += ",\"hidden\":";
    out += game.page.Hidden() ? "true" : "false";
    out += ",\"firstFrame\":";
    out += game.page.FirstFrameShown() ? "true" : "false";
    out += ",\"gesture\":";
    out += game.page.GestureSeen() ? "true" : "false";
    out += ",\"gestureActivation\":";
    out += game.page.GestureWasActivation() ? "true" : "false";
    Append(out, ",\"canvas\":[%.0f", game.canvas->Width());
    Append(out, ",%.0f]", game.canvas->Height());
    Append(out, ",\"pixelRatio\":%.4f", game.canvas->PixelRatio());
    Append(out, ",\"sceneScale\":%.4f", static_cast<double>(game.canvas->SceneScale()));
    Append(out, ",\"screen\":[%.0f", engine.input().ScreenWidth());
    Append(out, ",%.0f]", engine.input().ScreenHeight());
    // The canvas's own value, next to the one the UI holds, so a test can see whether a change has
    // been passed on.
    out += ",\"safeArea\":";
    AppendRect(out, game.canvas->SafeArea());
    out += ",\"uiSafeArea\":";
    AppendRect(out, engine.Module<UiSystem>().SafeArea());
    Append(out, ",\"fingersDown\":%.0f", game.input ? game.input->FingersDown() : 0);
    out += ",\"renderer\":";
    // False from the loss of the WebGL context until StartRenderer succeeds again.
    out += game.renderer ? "true" : "false";
    Append(out, ",\"drawCalls\":%.0f", engine.Module<RenderWorld>().LastStats().drawCalls);
    Append(out, ",\"contextLosses\":%.0f", game.contextLosses);
    Append(out, ",\"contextRestores\":%.0f", game.contextRestores);
    out += ",\"settingsPersistent\":";
    out += game.settings->Persistent() ? "true" : "false";
    out += ",\"settings\":{";
    // The same flag serves the touches and steps lists further down; it must be set back to true
    // before each, or the list would open with a comma.
    bool first = true;
    for (const auto& [key, value] : game.settings->Values()) {
        if (!first) out += ',';
        first = false;
        AppendString(out, key);
        Append(out, ":%.0f", value);
    }
    out += "}";
    out += ",\"scene\":";
    AppendString(out, engine.ActiveSceneName());
    out += ",\"rocket\":";
    if (const CharacterControl* rocket = engine.FindObjectOfType<CharacterControl>()) {
        out += "{\"position\":";
        AppendVec3(out, rocket->transform().Position());
        Append(out, ",\"stages\":%.0f", rocket->m_iCurRocketFloorCount);
        out += ",\"climbing\":";
        out += rocket->m_bIsMoveUp ? "true" : "false";
        out += "}";
    } else {
        out += "null";
    }
    const FrameRecorder& recorder = engine.Module<FrameRecorder>();
    Append(out, ",\"touchCount\":%.0f", static_cast<double>(recorder.total));
    // Oldest first. The frame numbers are those used in steps, so a touch can be paired with its
    // frame's time step while that frame is among the last 32.
    out += ",\"touches\":[";
    first = true;
    for (const FrameRecorder::Entry& e : recorder.entries) {
        if (!first) out += ',';
        first = false;
        Append(out, "{\"frame\":%.0f", static_cast<double>(e.frame));
        Append(out, ",\"finger\":%.0f", e.touch.fingerId);
        out += ",\"phase\":\"";
        out += kPhases[static_cast<int>(e.touch.phase)];
        Append(out, "\",\"x\":%.3f", e.touch.position.x);
        Append(out, ",\"y\":%.3f", e.touch.position.y);
        Append(out, ",\"dx\":%.3f", e.touch.deltaPosition.x);
        Append(out, ",\"dy\":%.3f}", e.touch.deltaPosition.y);
    }
    out += "],\"steps\":[";
    first = true;
    for (const auto& [frame, dt] : recorder.steps) {
        if (!first) out += ',';
        first = false;
        Append(out, "[%.0f", static_cast<double>(frame));
        Append(out, ",%.6f]", dt);
    }
    out += "]}";
    return out;
}

}  // namespace

// Call it before the first engine step, so that the recorder sees every frame. On ordinary pages
// it returns before setting g_enabled, which keeps the exported functions inert.
void InstallTestHook(WebGame& game) {
    if (!apogee_test_enabled()) return;
    g_enabled = true;
    // Called for its effect: asking for the module gives the engine its recorder now, where
    // otherwise the first request would come from StateJson.
    game.engine->Module<FrameRecorder>();
    apogee_test_install();
    game.engine->log().Info("Apogee web: test hook installed (window.apogeeTest)");
}

}  // namespace apogee::web

using apogee::web::WebGame;

namespace {
WebGame* TestGame() { return apogee::web::g_enabled ? WebGame::Instance() : nullptr; }
}  // namespace

extern "C" {

// The text is static so that the pointer outlives the call; the next call overwrites it, so the
// caller must copy it first. apogee_test_object has a buffer of its own, so the two don't disturb
// each other.
EMSCRIPTEN_KEEPALIVE const char* apogee_test_state() {
    static std::string text;
    WebGame* game = TestGame();
    text = game ? apogee::web::StateJson(*game) : std::string("null");
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* apogee_test_object(const char* path) {
    static std::string text;
    WebGame* game = TestGame();
    text = game && path ? apogee::web::ObjectJson(*game->engine, path) : std::string("null");
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void apogee_test_set_setting(const char* key, int value) {
    if (WebGame* game = TestGame()) game->engine->settings().SetInt(key, value);
}

EMSCRIPTEN_KEEPALIVE void apogee_test_delete_setting(const char* key) {
    if (WebGame* game = TestGame()) game->engine->settings().DeleteKey(key);
}

EMSCRIPTEN_KEEPALIVE void apogee_test_delete_all_settings() {
    if (WebGame* game = TestGame()) game->engine->settings().DeleteAll();
}

// The conditional covers the whole && expression, so a page without the hook answers 0, as does an
// address that OpenUrl turns down.
EMSCRIPTEN_KEEPALIVE int apogee_test_open_url(const char* url) {
    WebGame* game = TestGame();
    return game && game->engine->browser().OpenUrl(url) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void apogee_test_vibrate() {
    if (WebGame* game = TestGame()) game->engine->haptics().LightImpact();
}

EMSCRIPTEN_KEEPALIVE void apogee_test_log_error(const char* text) {
    if (WebGame* game = TestGame()) game->engine->log().Error(text);
}

// Steps `frames` frames of 1/60 s now (an ?autoplay page's pilot plays in them), with the renderer
// detached (the page draws its next animation frame as usual, which then counts from a fresh start
// instead of the time spent here).
EMSCRIPTEN_KEEPALIVE void apogee_test_fast_forward(int frames) {
    WebGame* game = TestGame();
    if (!game || frames <= 0) return;
    apogee::RenderWorld& world = game->engine->Module<apogee::RenderWorld>();
    world.SetBackend(nullptr);
    // All steps run inside this one call, so no animation frame comes between: "frames" rises in
    // the state while "animationFrames" stays put. 600 steps ask for ten seconds of game time.
    for (int i = 0; i < frames; ++i) game->Step(1.0f / 60.0f);
    // The renderer is null while the WebGL context is lost; the backend then stays detached until
    // StartRenderer sets a new one.
    world.SetBackend(game->renderer.get());
    // Frame takes 0 as no earlier frame and steps 1/60 s.
    game->lastFrameMs = 0;
}

}  // extern "C"
