#pragma once
// PlaySession: what the programs add around their own frame loop for the level tools: recording
// the run (--record FILE), the bot at the controls (--autoplay, --autoplay-greedy), and the summary printed at the
// end (the outcome a player saw and the state hash, the same lines a replay prints).
//
//   PlaySession session(options);
//   session.Begin(engine, scene);            // before the scene loads
//   loop: session.BeforeStep(engine, dt); engine.Step(dt); session.AfterStep(engine, dt);
//   session.Finish(engine, stdout);          // saves the record; false when it could not

#include <cstdio>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "session/auto_pilot.h"
#include "session/greedy_pilot.h"
#include "session/run_record.h"
#include "session/run_watch.h"

namespace apogee::tools {

struct SessionOptions {
    std::string recordPath;  // empty: no record
    bool autoplay = false;
    bool greedy = false;   // the greedy pilot plays (no planning; wins over autoplay)
    bool summary = false;  // print the summary even without a record
};

// The programs' --record option: refuses at once a path a record could not be saved at, rather
// than after the run.
void AddRecordOption(CommandLine& cl, std::string* path, std::string help);

class PlaySession {
public:
    explicit PlaySession(SessionOptions options);
    ~PlaySession();

    bool Active() const {
        return !m_options.recordPath.empty() || m_options.autoplay || m_options.greedy || m_options.summary;
    }
    void Begin(Engine& engine, const std::string& scene);
    void BeforeStep(Engine& engine, float deltaSeconds);
    void AfterStep(Engine& engine, float deltaSeconds);
    // Writes the record (when asked for) and prints the summary to `out`; false with the reason
    // on stderr when the record could not be written.
    bool Finish(Engine& engine, std::FILE* out);

private:
    SessionOptions m_options;
    RunRecorder m_recorder;
    RunWatch m_watch;
    std::unique_ptr<AutoPilot> m_pilot;
    std::unique_ptr<GreedyPilot> m_greedy;
    int m_frames = 0;
    int m_warnings = 0;
    int m_errors = 0;
};

}  // namespace apogee::tools
