#pragma once
// Runs the frame routines of all components: resumes each at the wait it asked for.
//
// A wait of game time ends in the first frame whose time reaches the deadline, up to the
// rounding of the float frame steps that led there (a millionth of the wait, far below any real
// frame step): N seconds at a rate whose steps divide N take exactly N*R frames, at any rate.

#include <cstdint>
#include <vector>

#include "engine/objects/ref.h"
#include "engine/time/routine.h"

namespace apogee {

class Component;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait, then keeps it until it ends.
    RoutineId Start(Component& owner, Routine routine, uint64_t frame, double now);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);

    // The routine step of a frame: next-frame waits from earlier frames and elapsed timers.
    void RunFrame(uint64_t frame, double now);
    // After rendering: routines waiting for the end of the frame.
    void RunEndOfFrame(uint64_t frame, double now);

    size_t RunningCount() const;
    void Clear();

private:
    struct Entry {
        Ref<Component> owner;
        Routine::Handle handle;
        RoutineId id;
        WaitKind wait = WaitKind::None;
        uint64_t frame = 0;   // frame in which it last suspended
        double deadline = 0;  // for WaitKind::Seconds
        double slack = 0;     // how far short of the deadline rounding alone can leave game time
        bool cancelled = false;
        bool running = false;
    };
    void Resume(size_t index, uint64_t frame, double now);
    void Compact();

    std::vector<Entry> m_entries;
    uint32_t m_nextId = 1;
    int m_passDepth = 0;
};

}  // namespace apogee
