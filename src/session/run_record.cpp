/*
 * Turns a run into text and back, and moves it between an engine and a RunRecord. RunRecorder
 * notes the starting state in Begin and adds one frame per After call; ToText writes that as lines
 * and FromText checks and rebuilds it; RunPlayer then feeds it to another engine. Both sides
 * restart the shared random source in Begin, before frames are stepped. Steps and touches are two
 * separate lists ordered by frame, and both the writer and the player walk them forward with
 * cursors, so that order must hold.
 */
#include "session/run_record.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/quoted_input.h"
#include "engine/core/random.h"
#include "engine/engine.h"
#include "game/game_config.h"

namespace apogee::tools {
namespace {

constexpr const char* kMagic = "apogee-run 1";
constexpr int kMaxFrames = 100'000'000;
constexpr int kMaxScreen = 16384;
// A window frame may take seconds (a pause, the bot planning); the engine clamps its step itself.
constexpr float kMaxStep = 3600;

// %a round-trips a float bit for bit; positions are whole pixels most of the time, so %.9g keeps
// the file short and still exact.
std::string Exact(float v) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(v));
    return text;
}

std::string HexStep(float v) {
    char text[48];
    std::snprintf(text, sizeof(text), "%a", static_cast<double>(v));
    return text;
}

const char* KindName(RunTouch::Kind kind) {
    switch (kind) {
        case RunTouch::Kind::Down:
            return "down";
        case RunTouch::Kind::Move:
            return "move";
        case RunTouch::Kind::Up:
            return "up";
        case RunTouch::Kind::Cancel:
            return "cancel";
    }
    return "?";
}

// Accepts a word only if strtoll consumes all of it: "12x" stops at the x and is refused, and
// "abc" stops at its first letter. errno is cleared first because strtoll sets it on overflow but
// does not reset it on success. The range check comes before the narrowing cast, so callers must
// pass bounds that fit an int. A refused word leaves out unchanged.
bool ReadInt(const std::string& word, long long min, long long max, int& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < min || v > max) return false;
    out = static_cast<int>(v);
    return true;
}

// strtof reads both the hexadecimal form HexStep writes and the decimal form Exact writes. It also
// accepts "nan" and "inf", and turns an overflow into infinity, so the isfinite test refuses all
// three.
bool ReadFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

const std::vector<std::string>& RecordedSettingKeys() {
    static const std::vector<std::string> keys = {GameConfig::GameLevel, GameConfig::GameSound, GameConfig::GameHaptics,
                                                  GameConfig::GameMoney, GameConfig::UIStatus};
    return keys;
}

// Walks the changes until one lies past the frame. With changes (0, 0.02) and (5, 0.04), frame 4
// gives 0.02 and frame 5 gives 0.04; with no changes the result is 1/60.
float RunRecord::StepOf(int frame) const {
    float step = 1.0f / 60.0f;
    for (const auto& [at, dt] : steps) {
        if (at > frame) break;
        step = dt;
    }
    return step;
}

// The event lines are a merge of the two ordered lists, because FromText refuses a frame number
// lower than the one before it.
std::string RunRecord::ToText() const {
    std::string out = std::string(kMagic) + "\n";
    out += "scene " + scene + "\n";
    out += "screen " + std::to_string(screenWidth) + " " + std::to_string(screenHeight) + "\n";
    for (const auto& [key, value] : settings) out += "setting " + key + " " + std::to_string(value) + "\n";
    size_t s = 0;
    size_t t = 0;
    // Events in frame order, a frame's time step before its touches.
    while (s < steps.size() || t < touches.size()) {
        // A tie goes to the step. With steps at frames 0 and 5 and touches at 3 and 5, the lines
        // come out as step 0, touch 3, step 5, touch 5. Once one list is used up, the other is
        // written to its end.
        const bool stepFirst = s < steps.size() && (t >= touches.size() || steps[s].first <= touches[t].frame);
        if (stepFirst) {
            out += std::to_string(steps[s].first) + " dt " + HexStep(steps[s].second) + "\n";
            ++s;
            continue;
        }
        const RunTouch& e = touches[t++];
        out += std::to_string(e.frame);
        out += ' ';
        out += KindName(e.kind);
        out += ' ';
        out += std::to_string(e.finger);
        if (e.kind != RunTouch::Kind::Cancel) {
            out += ' ';
            out += Exact(e.position.x);
            out += ' ';
            out += Exact(e.position.y);
        }
        out += '\n';
    }
    out += "end " + std::to_string(frames) + "\n";
    return out;
}

// Parses into a local record and moves it to out only after the last check, so a refused text
// leaves out as it was. The line counter includes blank and comment lines, which keeps the number
// in an error equal to the one an editor shows.
bool RunRecord::FromText(const std::string& text, const std::string& fileName, RunRecord& out, std::string& error) {
    RunRecord r;
    r.settings.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool ended = false;
    int lastFrame = 0;
    auto fail = [&](const std::string& reason) {
        error = fileName + ":" + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Tested before blanks and comments are skipped, so nothing may stand above the format
        // line.
        if (number == 1) {
            if (line != kMagic) return fail("not a run record (expected \"" + std::string(kMagic) + "\")");
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        // Empty lines and # comments were skipped above, so they may still follow the end line.
        if (ended) return fail("text after the end line");
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;  // blanks only
        if (w[0] == "scene") {
            if (w.size() != 2) return fail("expected \"scene NAME\"");
            r.scene = w[1];
        } else if (w[0] == "screen") {
            if (w.size() != 3 || !ReadInt(w[1], 1, kMaxScreen, r.screenWidth) ||
                !ReadInt(w[2], 1, kMaxScreen, r.screenHeight))
                return fail("expected \"screen W H\" with sizes from 1 to " + std::to_string(kMaxScreen));
        } else if (w[0] == "setting") {
            int value = 0;
            if (w.size() != 3 || !ReadInt(w[2], INT32_MIN, INT32_MAX, value))
                return fail("expected \"setting KEY VALUE\" with a whole number");
            r.settings.emplace_back(w[1], value);
        } else if (w[0] == "end") {
            if (w.size() != 2 || !ReadInt(w[1], 0, kMaxFrames, r.frames))
                return fail("expected \"end FRAMES\" with a count from 0 to " + std::to_string(kMaxFrames));
            ended = true;
        } else {
            int frame = 0;
            // Any first word that is not a known keyword must be a frame number. The limit is one
            // below kMaxFrames because frames count from 0, so the last of 100 frames is frame 99.
            if (!ReadInt(w[0], 0, kMaxFrames - 1, frame)) return fail("unknown line " + QuoteInput(line));
            // Equal frames are fine, since one frame may hold a step and several touches. A lower
            // one is refused because RunPlayer::Step waits for the touch at its cursor to match
            // the current frame: one touch out of order would hold back all those after it.
            if (frame < lastFrame) return fail("frame " + w[0] + " comes after frame " + std::to_string(lastFrame));
            lastFrame = frame;
            if (w.size() == 3 && w[1] == "dt") {
                float dt = 0;
                if (!ReadFloat(w[2], dt) || dt <= 0 || dt > kMaxStep)
                    return fail("expected a time step above 0 and at most " +
                                std::to_string(static_cast<int>(kMaxStep)) + " s");
                r.steps.emplace_back(frame, dt);
                continue;
            }
            RunTouch e;
            e.frame = frame;
            // The word count is part of each form: a cancel has 3 words and no position, the other
            // kinds have 5. This keeps the w[3] and w[4] reads below in range.
            const bool cancel = w.size() == 3 && w[1] == "cancel";
            if (cancel)
                e.kind = RunTouch::Kind::Cancel;
            else if (w.size() == 5 && w[1] == "down")
                e.kind = RunTouch::Kind::Down;
            else if (w.size() == 5 && w[1] == "move")
                e.kind = RunTouch::Kind::Move;
            else if (w.size() == 5 && w[1] == "up")
                e.kind = RunTouch::Kind::Up;
            else
                return fail("expected \"FRAME down|move|up FINGER X Y\", \"FRAME cancel FINGER\" or \"FRAME dt STEP\"");
            if (!ReadInt(w[2], 0, 1000, e.finger)) return fail("expected a finger from 0 to 1000");
            if (!cancel && (!ReadFloat(w[3], e.position.x) || !ReadFloat(w[4], e.position.y)))
                return fail("expected a finite touch position");
            r.touches.push_back(e);
        }
    }
    if (number == 0) return fail("empty file");
    if (!ended) return fail("the record has no end line (cut short?)");
    // With "end 10" the valid frames are 0 to 9, so an event at frame 10 would not be played. The
    // test for events is needed because lastFrame is also 0 when there are none, and "end 0"
    // without events is a valid record.
    if (lastFrame >= r.frames && (!r.steps.empty() || !r.touches.empty()))
        return fail("an event at frame " + std::to_string(lastFrame) + " lies past the end (" +
                    std::to_string(r.frames) + " frames)");
    out = std::move(r);
    return true;
}

void RunRecorder::Begin(Engine& engine, std::string scene) {
    // The game's shared random source starts over with every recorded run (and every replay).
    Random::Global() = Random();
    m_record = {};
    m_record.scene = std::move(scene);
    m_record.screenWidth = engine.input().ScreenWidth();
    m_record.screenHeight = engine.input().ScreenHeight();
    // A key the store lacks is left out rather than saved as 0, so a replay does not write a value
    // the recorded run never had.
    SettingsStore& store = engine.settings();
    for (const std::string& key : RecordedSettingKeys())
        if (store.HasKey(key)) m_record.settings.emplace_back(key, store.GetInt(key, 0));
    m_nextStep = 0;
}

void RunRecorder::After(Engine& engine, float deltaSeconds) {
    const int frame = m_record.frames;
    if (m_record.steps.empty() || m_record.steps.back().second != deltaSeconds)
        m_record.steps.emplace_back(frame, deltaSeconds);
    for (const Touch& t : engine.input().Touches()) {
        RunTouch e;
        e.frame = frame;
        e.finger = t.fingerId;
        e.position = t.position;
        switch (t.phase) {
            case TouchPhase::Began:
                e.kind = RunTouch::Kind::Down;
                break;
            case TouchPhase::Moved:
                e.kind = RunTouch::Kind::Move;
                break;
            case TouchPhase::Ended:
                e.kind = RunTouch::Kind::Up;
                break;
            case TouchPhase::Canceled:
                e.kind = RunTouch::Kind::Cancel;
                break;
            // A resting finger is no event; the continue also skips the push below.
            case TouchPhase::Stationary:
                continue;
        }
        m_record.touches.push_back(e);
    }
    ++m_record.frames;
}

void RunPlayer::Begin(Engine& engine) const {
    // Matches the restart in RunRecorder::Begin, so random draws in the replay start from the same
    // state.
    Random::Global() = Random();
    engine.input().SetScreenSize(m_record.screenWidth, m_record.screenHeight);
    for (const auto& [key, value] : m_record.settings) engine.settings().SetInt(key, value);
}

// Feeds the touches of the current frame into the input first, so that the engine step which
// follows sees them, and in their recorded order. Once Done, further calls do nothing.
void RunPlayer::Step(Engine& engine) {
    if (Done()) return;
    Input& input = engine.input();
    while (m_touch < m_record.touches.size() && m_record.touches[m_touch].frame == m_frame) {
        const RunTouch& e = m_record.touches[m_touch++];
        switch (e.kind) {
            case RunTouch::Kind::Down:
                input.FingerDown(e.finger, e.position);
                break;
            case RunTouch::Kind::Move:
                input.FingerMove(e.finger, e.position);
                break;
            case RunTouch::Kind::Up:
                input.FingerUp(e.finger, e.position);
                break;
            case RunTouch::Kind::Cancel:
                input.FingerCancel(e.finger);
                break;
        }
    }
    while (m_step + 1 < m_record.steps.size() && m_record.steps[m_step + 1].first <= m_frame) ++m_step;
    // The cursor now stands on the last change at or before this frame: with changes at frames 0
    // and 5 it is 0 through frame 4 and 1 from frame 5. A record without steps runs at 1/60.
    engine.Step(m_record.steps.empty() ? 1.0f / 60.0f : m_record.steps[m_step].second);
    ++m_frame;
}

}  // namespace apogee::tools
