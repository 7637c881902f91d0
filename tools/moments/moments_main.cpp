// apogee_moments: contact sheets of every moment a player sees, one sheet per environment, drawn
// offscreen from the real game (EGL, no display): home, the run, a pick-up, a wall, a gear,
// dangerous ground, the pad with 1, 5 and 10 stages, lift-off, the climb, the landing, the
// burn-out, the break-up, both results and the settings with a toggle on and off.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "gameplay/character_control.h"
#include "moments/moment_game.h"
#include "platform/gl/egl_offscreen.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/png_image.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace {

using apogee::MomentGame;

struct Frame {
    std::string caption;
    int slot;  // place on the sheet
    apogee::gl::Image image;
};

class Sheet {
public:
    Sheet(apogee::gl::EglOffscreen& target, apogee::gl::GlRenderer& renderer, int width, int height)
        : m_target(target), m_renderer(renderer), m_width(width), m_height(height) {}

    // The game's frame as it is now, with a caption band along its bottom.
    void Shoot(MomentGame& game, const std::string& caption, int slot) {
        apogee::Engine& engine = game.engine();
        apogee::GameObject& band = engine.CreateGameObject("MomentCaption");
        band.AddComponent<apogee::Canvas>().SetSortingOrder(1000);
        auto& plate = engine.CreateGameObject("Plate", &band.transform());
        auto& plateRect = plate.AddComponent<apogee::RectTransform>();
        plateRect.SetAnchors({0, 0}, {1, 0});
        plateRect.SetPivot({0.5f, 0});
        plateRect.SetSizeDelta({0, 110});
        plate.AddComponent<apogee::UiImage>().SetColor({0.08f, 0.06f, 0.18f, 0.85f});
        auto& label = engine.CreateGameObject("Caption", &band.transform());
        auto& labelRect = label.AddComponent<apogee::RectTransform>();
        labelRect.SetAnchors({0, 0}, {1, 0});
        labelRect.SetPivot({0.5f, 0});
        labelRect.SetSizeDelta({0, 110});
        auto& text = label.AddComponent<apogee::UiText>();
        text.SetText(caption);
        text.SetFontSize(58);
        text.SetAlign(apogee::TextAlign::Center);
        text.SetVAlign(apogee::TextVAlign::Middle);
        game.Step();  // laid out (a frame of game time: nothing a player would notice)
        apogee::RenderWorld& world = engine.Module<apogee::RenderWorld>();
        world.SetBackend(&m_renderer);
        world.DrawNow();
        world.SetBackend(nullptr);
        Frame frame{caption, slot, {m_width, m_height, {}}};
        m_target.ReadPixels(frame.image.rgba);
        m_frames.push_back(std::move(frame));
        engine.Destroy(band);
        std::printf("  %s\n", caption.c_str());
    }

    // The frames in rows of `columns`, each `1/downscale` of its size, on a dark ground.
    // With `only`, just the frames whose caption holds it.
    bool Write(const std::string& path, int columns, int downscale, const std::string& only) {
        std::stable_sort(m_frames.begin(), m_frames.end(),
                         [](const Frame& a, const Frame& b) { return a.slot < b.slot; });
        if (!only.empty())
            std::erase_if(m_frames, [&](const Frame& f) { return f.caption.find(only) == std::string::npos; });
        columns = std::max(1, std::min(columns, static_cast<int>(m_frames.size())));
        const int gap = 8;
        const int w = m_width / downscale, h = m_height / downscale;
        const int rows = (static_cast<int>(m_frames.size()) + columns - 1) / columns;
        apogee::gl::Image sheet{columns * w + (columns + 1) * gap, rows * h + (rows + 1) * gap, {}};
        sheet.rgba.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) * 4, 0);
        for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
            sheet.rgba[i] = 24, sheet.rgba[i + 1] = 20, sheet.rgba[i + 2] = 40, sheet.rgba[i + 3] = 255;
        }
        for (size_t n = 0; n < m_frames.size(); ++n) {
            const int ox = gap + static_cast<int>(n % static_cast<size_t>(columns)) * (w + gap);
            const int oy = gap + static_cast<int>(n / static_cast<size_t>(columns)) * (h + gap);
            const std::vector<uint8_t>& src = m_frames[n].image.rgba;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c) {
                        int sum = 0;
                        for (int dy = 0; dy < downscale; ++dy)
                            for (int dx = 0; dx < downscale; ++dx)
                                sum += src[(static_cast<size_t>(y * downscale + dy) * static_cast<size_t>(m_width) +
                                            static_cast<size_t>(x * downscale + dx)) *
                                               4 +
                                           static_cast<size_t>(c)];
                        sheet.rgba[(static_cast<size_t>(oy + y) * static_cast<size_t>(sheet.width) +
                                    static_cast<size_t>(ox + x)) *
                                       4 +
                                   static_cast<size_t>(c)] = static_cast<uint8_t>(sum / (downscale * downscale));
                    }
        }
        return apogee::gl::WritePng(path, sheet);
    }

private:
    apogee::gl::EglOffscreen& m_target;
    apogee::gl::GlRenderer& m_renderer;
    int m_width;
    int m_height;
    std::vector<Frame> m_frames;
};

apogee::CharacterControl& Rocket(MomentGame& game) { return *game.Rocket(); }

// A game started and run with k stages on a cleared course.
std::unique_ptr<MomentGame> RunWith(int width, int height, int level, int k) {
    auto game =
        std::make_unique<MomentGame>(width, height, std::map<std::string, int, std::less<>>{{"GameLevel", level}});
    if (!game->Launch()) return nullptr;
    game->TapOpenScreen();
    game->ClearCourse();
    game->AddStages(k - 1);
    return game;
}

bool LiftOff(MomentGame& game) {
    apogee::CharacterControl& rocket = Rocket(game);
    return game.StepUntil([&] { return rocket.m_bIsMoveUp; }, 8.0f);
}

bool MakeSheet(Sheet& sheet, int width, int height, int level) {
    // Home, the run, a pick-up.
    {
        MomentGame game(width, height, {{"GameLevel", level}});
        if (!game.Launch()) return false;
        sheet.Shoot(game, "home", 0);
        game.TapOpenScreen();
        game.StepSeconds(1.2f);
        sheet.Shoot(game, "run, early", 1);
        for (int i = 0; i < 3; ++i) {  // three pick-ups, a frame apart
            apogee::LogicNodeMgr::Instance()->SendEvent(apogee::GameEvenKey::PlayerPickUp);
            game.Step();
        }
        game.StepSeconds(0.3f);
        sheet.Shoot(game, "pick-ups", 2);
    }
    // Obstacles met on a cleared course, the rocket in the middle lane.
    int slot = 3;
    struct Obstacle {
        const char* caption;
        const char* prefab;
        float ahead;
        float after;  // seconds past the first stage lost (or past the approach)
    };
    for (const Obstacle& o :
         {Obstacle{"wall hit", "Prefabs/Wall", 3.0f, 0.25f}, Obstacle{"gear", "Prefabs/Gear", 3.0f, 0.2f},
          Obstacle{"dangerous ground", "Prefabs/DangerGround", 1.5f, 0.9f}}) {
        auto game = RunWith(width, height, level, 6);
        if (!game) return false;
        const float x = Rocket(*game).transform().Position().x;
        game->PlaceAhead(o.prefab, o.ahead, x);
        const int before = game->Stages();
        game->StepUntil([&] { return game->Stages() < before; }, 3.0f);
        game->StepSeconds(o.after);
        sheet.Shoot(*game, o.caption, slot++);
    }
    // The pad with 1, 5 and 10 stages (one game at a time: the engine of the newest game is the
    // current one). With 1 stage the burn-out follows; with 10 the lift-off, the climb, the landing
    // and the success screen. The sheet keeps the order of the moments, not of the games.
    for (const int k : {1, 5, 10}) {
        auto game = RunWith(width, height, level, k);
        if (!game || !game->RunToPad()) return false;
        game->StepSeconds(k >= 6 ? 2.2f : 1.2f);
        sheet.Shoot(*game, "pad, " + std::to_string(k) + (k == 1 ? " stage" : " stages"),
                    6 + (k == 1   ? 0
                         : k == 5 ? 1
                                  : 2));
        if (k == 5) continue;
        if (!LiftOff(*game)) return false;
        if (k == 1) {
            game->StepSeconds(6.6f);  // the last flame dying, the climb slowing to a stop
            sheet.Shoot(*game, "burn-out", 12);
            continue;
        }
        game->StepSeconds(0.6f);
        sheet.Shoot(*game, "lift-off", 9);
        game->StepSeconds(3.5f);
        sheet.Shoot(*game, "climb", 10);
        apogee::CharacterControl& climber = Rocket(*game);
        game->StepUntil([&] { return !climber.m_bIsMoveUp; }, 20.0f);
        game->StepSeconds(1.4f);
        sheet.Shoot(*game, "landing", 11);
        game->StepSeconds(3.5f);
        sheet.Shoot(*game, "success", 14);
    }
    // The break-up: three stages against the wall's three-high column; then the failure screen.
    {
        auto broken = RunWith(width, height, level, 3);
        if (!broken) return false;
        // The wall's columns stand at x = -1, 0 and 1, holding 1, 2 and 3 blocks.
        broken->PlaceAhead("Prefabs/Wall", 3.0f, Rocket(*broken).transform().Position().x - 1.0f);
        broken->StepUntil([&] { return Rocket(*broken).IsRunOver(); }, 3.0f);
        broken->StepSeconds(0.3f);
        sheet.Shoot(*broken, "break-up", 13);
        broken->StepSeconds(3.0f);
        sheet.Shoot(*broken, "failure", 15);
    }
    // Settings at home: a toggle on, then off.
    MomentGame home(width, height, {{"GameLevel", level}});
    if (!home.Launch()) return false;
    home.TapOn("HomePanel/SettingBtn");
    home.StepSeconds(0.4f);
    sheet.Shoot(home, "settings, sound on", 16);
    home.TapOn("SettingPanel/Card/SoundRow/Toggle");
    home.StepSeconds(0.6f);
    sheet.Shoot(home, "settings, sound off", 17);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "docs/moments";
    int width = 540;
    int height = 960;
    int columns = 6;
    int downscale = 2;
    std::string environments = "0123";
    std::string only;
    apogee::CommandLine cl(
        "apogee_moments",
        "Plays the real game offscreen (EGL, no display) to every moment a player sees and writes one\n"
        "contact sheet per environment: <out>/environment<N>.png (levels 1, 11, 21 and 31 play the\n"
        "first layout of environments 0 to 3).\n"
        "Example:\n"
        "  apogee_moments --out docs/moments");
    cl.Text("--out", "DIR", &out, "folder of the sheets (default docs/moments)");
    cl.Int("--width", "PX", &width, 90, 2160, "width of each frame before it is scaled down (default 540)");
    cl.Int("--height", "PX", &height, 160, 3840, "height of each frame (default 960)");
    cl.Int("--columns", "N", &columns, 1, 20, "frames in a row (default 6)");
    cl.Int("--downscale", "N", &downscale, 1, 8, "each frame N times smaller on the sheet (default 2)");
    cl.Text("--environments", "DIGITS", &environments, "which environments, e.g. 02 (default 0123)");
    cl.Text("--only", "TEXT", &only, "only the moments whose caption holds TEXT, e.g. \"pad\" (for a closer look)");
    if (const auto result = cl.Parse(argc, argv); result != apogee::CommandLine::Result::Run)
        return apogee::CommandLine::ExitCode(result);
    for (const char e : environments)
        if (e < '0' || e > '3') {
            std::fprintf(stderr, "apogee_moments: --environments takes the digits 0 to 3, not \"%s\"\n",
                         environments.c_str());
            return 2;
        }

    std::string error;
    auto target = apogee::gl::EglOffscreen::Create(width, height, 4, &error);
    if (!target) {
        std::fprintf(stderr, "apogee_moments: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    apogee::gl::GlRenderer renderer;
    if (!renderer.Init(&error)) {
        std::fprintf(stderr, "apogee_moments: the renderer did not start: %s\n", error.c_str());
        return 1;
    }
    renderer.SetFramebuffer(target->Framebuffer());
    for (const char e : environments) {
        const int environment = e - '0';
        std::printf("apogee_moments: environment %d\n", environment);
        Sheet sheet(*target, renderer, width, height);
        if (!MakeSheet(sheet, width, height, environment * 10 + 1)) {
            std::fprintf(stderr, "apogee_moments: environment %d: a moment was not reached (log above)\n", environment);
            return 1;
        }
        const std::string path = out + "/environment" + std::to_string(environment) + ".png";
        if (!sheet.Write(path, columns, downscale, only)) {
            std::fprintf(stderr, "apogee_moments: could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("apogee_moments: %s\n", path.c_str());
    }
    return 0;
}
