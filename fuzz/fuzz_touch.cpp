// Raw touch streams through the real game: the engine's input, the UI's touch routing and the
// game's own touch input, from the Loading screen into the play scene on level 1. The input is a
// list of 5-byte events (what, finger, x, y) and 2-byte frame steps, so the fuzzer can tap
// buttons, drag the rocket, play a run to its end and lift fingers that never went down. Whatever
// the stream, the game logs no error, and once every finger is up the touch list empties.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"

namespace {

using namespace apogee;

struct World {
    std::unique_ptr<Engine> engine = fuzz::MakeGameEngine(fuzz::AssetDir());
    fuzz::LogCapture log{*engine};
};

constexpr int kFingers = 4;
// Frame steps the stream can choose: a phone's frame, a slow one, and the engine's clamp.
constexpr float kSteps[] = {1.0f / 60, 1.0f / 30, 0.1f, 1.0f / 3};

Vec2 Position(fuzz::ByteReader& in) {
    // A little past every edge of the 1080x1920 screen.
    const float x = static_cast<float>(in.U16() % 1280) - 100;
    const float y = static_cast<float>(in.U16() % 2120) - 100;
    return {x, y};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    Engine& engine = *world.engine;
    engine.settings().DeleteAll();
    APOGEE_FUZZ_CHECK(engine.LoadSceneNow("Loading"), "the Loading scene loads" + world.log.Dump());
    world.log.Clear();
    engine.Step(kSteps[0]);

    fuzz::ByteReader in(data, size);
    bool down[kFingers] = {};
    int frames = 0;
    int events = 0;
    while (!in.Empty() && frames < 1000) {
        const uint8_t op = in.U8();
        const int finger = (op >> 2) % kFingers;
        events += (op & 3) != 0 ? 1 : 0;
        switch (op & 3) {
            case 0: {
                // Steps: the low two bits of the next byte choose the step, the next four how
                // many (1 to 16): sixteen of the longest step are five seconds of play.
                const uint8_t steps = in.U8();
                const float dt = kSteps[steps & 3];
                for (int i = 0; i <= ((steps >> 2) & 15); ++i, ++frames) engine.Step(dt);
                break;
            }
            case 1:
                engine.input().FingerDown(finger, Position(in));
                down[finger] = true;
                break;
            case 2:
                engine.input().FingerMove(finger, Position(in));
                break;
            case 3:
                if (op & 0x80) {
                    engine.input().FingerCancel(finger);
                } else {
                    engine.input().FingerUp(finger, Position(in));
                }
                down[finger] = false;
                break;
        }
        if ((op & 0x40) && (op & 3) != 0) {
            engine.Step(kSteps[0]);
            ++frames;
        }
    }
    for (int f = 0; f < kFingers; ++f)
        if (down[f]) {
            engine.input().FingerUp(f, {540, 960});
            ++events;
        }
    // A finger shows one phase a frame, so a burst of events plays out over about two frames each.
    // Events wait for the next frame, so step once before reading the list.
    for (int i = 0; i < 2 * events + 3; ++i) {
        engine.Step(kSteps[0]);
        if (engine.input().TouchCount() == 0) break;
    }

    APOGEE_FUZZ_CHECK(engine.input().TouchCount() == 0,
                      "every finger is up, yet " + std::to_string(engine.input().TouchCount()) + " touches remain");
    APOGEE_FUZZ_CHECK(world.log.Count(LogLevel::Error) == 0,
                      "a touch stream made the game log an error:" + world.log.Dump());
    return 0;
}
