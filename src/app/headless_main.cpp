// The headless game: the real game from its "Loading" scene, stepped at a fixed rate with no
// window, input or sound (tools and CI smoke runs). It exits 1 when the start scene does not load
// or the game logged an error line, so a smoke run cannot report a broken game as a success.
#include <cstdio>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "engine/core/quoted_input.h"
#include "engine/engine.h"
#include "platform/analytics/native_analytics.h"
#include "screens/game_components.h"
#include "session/level_commands.h"
#include "session/play_session.h"

// Picks one of several modes. A leading word without a dash is offered to the level commands;
// otherwise the options decide between dumping the analytics queue, replaying a record and
// stepping the game. The first two return before this function builds an engine.
int main(int argc, char** argv) {
    // The level tools' commands: apogee_headless check-levels|replay|soak|trace [options].
    if (argc > 1 && argv[1][0] != '-') {
        // The shifted arguments put the command's name first. A negative result means carry on to
        // the option parser below, which reports a word it does not know and exits with 2.
        const int rc = apogee::tools::RunLevelCommand(argc - 1, argv + 1, APOGEE_DEFAULT_ASSET_DIR);
        if (rc >= 0) return rc;
    }
    int frames = 600;
    int rate = 60;
    std::string scene = "Loading";
    bool tap = false;
    apogee::CommandLine cl("apogee_headless",
                           "The game with no window: starts at the \"Loading\" scene and steps it frame by frame.");
    cl.Int("--frames", "N", &frames, 0, 100'000'000, "frames to step (default 600)");
    cl.Int("--rate", "HZ", &rate, 1, 1000, "frames per second of game time (default 60)");
    cl.Text("--scene", "NAME", &scene, "scene to start (default Loading)");
    cl.Flag("--tap", &tap, "tap the middle of the screen after one second, starting the run");
    // Optional, so that leaving the option out (null goes to ForProgram) stays distinct from
    // giving an empty URL.
    std::optional<std::string> analyticsUrl;
    bool dumpAnalytics = false;
    // Custom instead of Text, because Text refuses the empty value that has a meaning here.
    cl.Custom(
        "--analytics-url", "URL",
        [&analyticsUrl](std::string_view text, std::string&) {
            analyticsUrl = std::string(text);
            return true;
        },
        "send analytics to this collector (http or https; empty: keep them queued)");
    cl.Flag("--dump-analytics", &dumpAnalytics, "print the analytics queue of the data folder and exit");
    apogee::tools::SessionOptions session;
    std::string replay;
    apogee::tools::AddRecordOption(
        cl, &session.recordPath,
        "record the run (touches, frame times, starting settings) to FILE; prints the outcome and state hash");
    cl.Text("--replay", "FILE", &replay, "play a run record instead and print its outcome and state hash");
    cl.Flag("--autoplay", &session.autoplay, "the planning bot plays, level after level (the log says what it plans)");
    cl.Flag("--autoplay-greedy", &session.greedy,
            "the greedy pilot (the web game's ?autoplay) plays, level after level");
    if (const auto result = cl.Parse(argc, argv); result != apogee::CommandLine::Result::Run)
        return apogee::CommandLine::ExitCode(result);
    // Checked before the replay, so the dump wins when both options are given.
    if (dumpAnalytics) return apogee::NativeAnalytics::DumpQueue(stdout, stderr) ? 0 : 1;
    if (!replay.empty()) return apogee::tools::ReplayCommand(replay, APOGEE_DEFAULT_ASSET_DIR, false);

    apogee::RegisterGameComponents();
    apogee::EngineDef def;
    def.assetRoot = APOGEE_DEFAULT_ASSET_DIR;
    auto analytics = apogee::NativeAnalytics::ForProgram(analyticsUrl ? &*analyticsUrl : nullptr, "headless");
    // Taken before the pointer is moved into the definition and on to the engine, since RouteLogTo
    // below still needs the object.
    apogee::NativeAnalytics& reports = *analytics;
    def.analytics = std::move(analytics);
    apogee::Engine engine(std::move(def));
    int warnings = 0;
    int errors = 0;
    // Added before the scene loads, so lines logged while loading count too. The error count
    // decides the exit status at the end; warnings are only printed.
    engine.log().AddSink([&](apogee::LogLevel level, std::string_view) {
        if (level == apogee::LogLevel::Warning) ++warnings;
        if (level == apogee::LogLevel::Error) ++errors;
    });
    reports.RouteLogTo(engine.log());
    // A phone-sized screen, so layouts and touches land where they would on a phone.
    engine.input().SetScreenSize(720, 1280);
    apogee::tools::PlaySession play(session);
    // The session brackets the run: Begin before the scene load, BeforeStep and AfterStep around
    // each step, Finish after the last one.
    play.Begin(engine, scene);
    if (!engine.LoadSceneNow(scene)) {
        std::fprintf(stderr, "apogee_headless: the scene %s did not load (see the log above)\n",
                     apogee::QuoteInput(scene).c_str());
        return 1;
    }
    // Game time per frame, not tied to the clock: the loop never waits, so the default 600 frames
    // at 60 Hz ask for ten seconds of play and run as fast as they can.
    const float step = 1.0f / static_cast<float>(rate);
    for (int f = 0; f < frames; ++f) {
        // At 60 Hz, frames 0 to 59 have run by now, which is one second. The finger goes down
        // before one step and up before the next, so the game sees it held for a frame. The point
        // is the middle of the 720x1280 screen. With --frames at or below --rate the tap never
        // happens.
        if (tap && f == rate) engine.input().FingerDown(0, {360, 640});
        if (tap && f == rate + 1) engine.input().FingerUp(0, {360, 640});
        play.BeforeStep(engine, step);
        engine.Step(step);
        play.AfterStep(engine, step);
    }
    std::printf(
        "Apogee headless: stepped %d frames at %d Hz (%.2f s of game time), %zu objects in the scene, "
        "%d warning and %d error lines.\n",
        frames, rate, engine.time().GameTimePrecise(), engine.ObjectCount(), warnings, errors);
    // Finish runs before the error count is looked at, so its failure gives 1 even when no error
    // line was logged.
    if (!play.Finish(engine, stdout)) return 1;
    return errors > 0 ? 1 : 0;
}
