/*
 * Adds recording, a bot and problem counts to a frame loop that the caller owns. Begin comes
 * before the scene loads; then BeforeStep lets the pilot act and AfterStep feeds the recorder and
 * the watch, so a pilot reads the state left by the previous frame. Finish saves the record and
 * prints the summary.
 */
#include "session/play_session.h"

#include "engine/engine.h"
#include "session/replay.h"

namespace apogee::tools {

PlaySession::PlaySession(SessionOptions options) : m_options(std::move(options)) {
    if (m_options.greedy) {
        m_greedy = std::make_unique<GreedyPilot>();
    } else if (m_options.autoplay) {
        m_pilot = std::make_unique<AutoPilot>();
    }
}

PlaySession::~PlaySession() = default;

void PlaySession::Begin(Engine& engine, const std::string& scene) {
    engine.log().AddSink([this](LogLevel level, std::string_view) {
        if (level == LogLevel::Warning) ++m_warnings;
        if (level == LogLevel::Error) ++m_errors;
    });
    if (!m_options.recordPath.empty()) m_recorder.Begin(engine, scene);
}

void PlaySession::BeforeStep(Engine& engine, float deltaSeconds) {
    if (m_pilot) m_pilot->BeforeStep(engine, m_watch, deltaSeconds);
    if (m_greedy) m_greedy->BeforeStep(engine, m_watch, deltaSeconds);
}

void PlaySession::AfterStep(Engine& engine, float deltaSeconds) {
    if (!m_options.recordPath.empty()) m_recorder.After(engine, deltaSeconds);
    m_watch.Observe(engine);
    ++m_frames;
}

// The callback keeps the path pointer, so its target must live until the command line has been
// parsed.
void AddRecordOption(CommandLine& cl, std::string* path, std::string help) {
    cl.Custom(
        "--record", "FILE",
        [path](std::string_view text, std::string& error) {
            error = RunRecord::WhyNotSaveAt(std::string(text));
            // Comes after the path check so that an empty name gets this message whatever the
            // check said.
            if (text.empty()) error = "expected a file name";
            if (!error.empty()) return false;
            *path = std::string(text);
            return true;
        },
        std::move(help));
}

bool PlaySession::Finish(Engine& engine, std::FILE* out) {
    // With no option set nothing is printed, and that counts as success.
    if (!Active()) return true;
    bool ok = true;
    if (!m_options.recordPath.empty()) {
        std::string error;
        if (m_recorder.Record().Save(m_options.recordPath, error)) {
            std::fprintf(out, "run recorded: %s (%d frames)\n", m_options.recordPath.c_str(), m_frames);
        } else {
            std::fprintf(stderr, "%s\n", error.c_str());
            // A failed save does not end the method: the summary is still printed, and the result
            // turns false.
            ok = false;
        }
    }
    RunSummary summary = Summarize(engine, m_watch, m_frames);
    summary.warnings = m_warnings;
    summary.errors = m_errors;
    std::fputs(summary.Text().c_str(), out);
    return ok;
}

}  // namespace apogee::tools
