#pragma once
// RunRecord: everything a run of the game depends on, kept small enough to commit beside a
// test: the start scene, the screen size, the player's settings and progress at the start, and
// each frame's time step and touch events. Replaying it through a fresh engine gives the same
// run, frame for frame (the engine and the game are deterministic for a given input).
//
// The file is text, one fact a line ("apogee-run 1" first; "scene NAME", "screen W H",
// "setting KEY VALUE", then "<frame> dt <step>", "<frame> down|move|up <finger> <x> <y>",
// "<frame> cancel <finger>", last "end <frames>"). A time step is written only where it
// changes; floats are written so they read back bit for bit. A bad file is refused with the
// file name, the line number and what was wrong.
//
// RunRecorder appends what the engine saw in each stepped frame; RunPlayer feeds a record back.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace apogee {
class Engine;
}

namespace apogee::tools {

struct RunTouch {
    enum class Kind : uint8_t { Down, Move, Up, Cancel };
    int frame = 0;  // 0-based index of the stepped frame that first sees the event
    Kind kind = Kind::Down;
    int finger = 0;
    Vec2 position;
};

struct RunRecord {
    std::string scene = "PlayScene";
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::vector<std::pair<std::string, int>> settings;  // written into the store before the scene loads
    std::vector<std::pair<int, float>> steps;           // (frame, time step) where the step changes
    std::vector<RunTouch> touches;                      // in frame order
    int frames = 0;

    // The time step of `frame` (the last change at or before it).
    float StepOf(int frame) const;
    std::string ToText() const;
    // False with `error` set ("FILE:LINE: reason") when the text is not a run record.
    static bool FromText(const std::string& text, const std::string& fileName, RunRecord& out, std::string& error);
    // The file side (run_record_file.cpp). A record is at most kMaxFileBytes; Load refuses a
    // bigger file, and anything but a regular file, unread. Save writes a temp file beside `path`
    // and renames it over `path` only when `path` is absent or a regular file.
    static constexpr long long kMaxFileBytes = 16LL * 1024 * 1024;
    bool Save(const std::string& path, std::string& error) const;
    static bool Load(const std::string& path, RunRecord& out, std::string& error);
    // Empty when a record may be written at `path` (nothing is there, or a regular file is);
    // else why not ("a symbolic link is there, ...").
    static std::string WhyNotSaveAt(const std::string& path);
};

// The game's settings keys a run records (their values at the start of the run).
const std::vector<std::string>& RecordedSettingKeys();

// Builds a record of the frames an engine steps: call Begin before the first frame, then After
// each Step with the frame's time step. It reads the touches the engine turned the platform's
// events into, so it records the window, the web page and the tools alike.
class RunRecorder {
public:
    void Begin(Engine& engine, std::string scene);
    void After(Engine& engine, float deltaSeconds);
    const RunRecord& Record() const { return m_record; }

private:
    RunRecord m_record;
    size_t m_nextStep = 0;
};

// Plays a record into an engine: Begin writes the settings and screen size (the caller loads
// record.scene), then Step runs one recorded frame at a time until Done.
class RunPlayer {
public:
    explicit RunPlayer(const RunRecord& record) : m_record(record) {}
    void Begin(Engine& engine) const;
    bool Done() const { return m_frame >= m_record.frames; }
    void Step(Engine& engine);
    int Frame() const { return m_frame; }

private:
    const RunRecord& m_record;
    int m_frame = 0;
    size_t m_touch = 0;
    size_t m_step = 0;
};

}  // namespace apogee::tools
