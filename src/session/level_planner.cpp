#include "session/level_planner.h"

#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace apogee::tools {
namespace {

constexpr int kMaxKeepPerLane = 4;
constexpr int kMaxKept = kLaneCount * kMaxKeepPerLane;
constexpr int kMaxBranches = kMaxKept * kLaneCount;
constexpr int kMaxSegments = 400;
// A branch that waits this long for the planner's choice gives up (the planner has gone).
constexpr double kOrphanSeconds = 600;

enum Status : int32_t { kPending = 0, kAlive = 1, kBroken = 2, kAtPad = 3, kFailed = 4, kStuck = 5, kCrashed = 6 };
// A run that has neither reached the pad nor ended after this many frames is stuck.
constexpr int kMaxRunFrames = 60 * 90;

struct Branch {
    int32_t status;
    int32_t stages;
    std::atomic<uint32_t> stamp;  // generation + 1 of the report held (0: none yet)
    std::atomic<int32_t> pid;     // the process running this slot's branch
};

// The page the planner shares with every run it forks.
struct Board {
    std::atomic<uint32_t> generation;
    std::atomic<uint32_t> reported;
    int32_t keptCount;
    int32_t kept[kMaxKept];  // slots of the last generation that branch, in the new generation's order
    Branch branches[kMaxBranches];
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

uint32_t* Word(std::atomic<uint32_t>& a) { return reinterpret_cast<uint32_t*>(&a); }

// Sleeps while *word == value, at most `seconds`.
void FutexWait(std::atomic<uint32_t>& word, uint32_t value, double seconds) {
    timespec t{static_cast<time_t>(seconds),
               static_cast<long>((seconds - static_cast<double>(static_cast<time_t>(seconds))) * 1e9)};
    syscall(SYS_futex, Word(word), FUTEX_WAIT, value, &t, nullptr, 0);
}

void FutexWakeAll(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, Word(word), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A slot takes one report per generation (the first); the stamp says which generation it is for,
// so the planner never counts a report twice or one meant for another generation.
void Report(Board& board, int slot, Status status, int stages, uint32_t generation) {
    Branch& b = board.branches[slot];
    // Never over a report of this or a later generation (a late one must not hide a new one).
    if (b.stamp.load() >= generation + 1) return;
    b.stages = stages;
    b.status = status;
    b.stamp.store(generation + 1);
    board.reported.fetch_add(1);
    FutexWakeAll(board.reported);
}

// The branch this process runs, for the crash handler.
Board* g_board = nullptr;
int g_slot = -1;
uint32_t g_generation = 0;

// A run that dies of a signal still reports (and says which), so the planner never waits for it.
extern "C" void OnCrash(int signal) {
    if (g_board && g_slot >= 0) Report(*g_board, g_slot, kCrashed, signal, g_generation);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CatchCrashes(Board& board, int slot, uint32_t generation) {
    g_board = &board;
    g_slot = slot;
    g_generation = generation;
    for (const int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(s, OnCrash);
}

// The life of one forked run after it reported as `slot` of `generation`: wait for the
// planner's choice; when kept, fork one branch per lane, each running the next segment; repeat.
[[noreturn]] void BranchLoop(Board& board, LevelRun& run, int segmentFrames, int slot, uint32_t generation) {
    for (;;) {
        const double since = Now();
        while (board.generation.load() == generation) {
            if (Now() - since > kOrphanSeconds) _exit(0);
            FutexWait(board.generation, generation, 1.0);
        }
        ++generation;
        int index = -1;
        for (int i = 0; i < board.keptCount; ++i)
            if (board.kept[i] == slot) index = i;
        if (index < 0) _exit(0);
        int lane = 0;
        for (; lane < kLaneCount - 1; ++lane) {
            const pid_t pid = fork();
            if (pid == 0) break;  // the branch
            if (pid < 0) Report(board, index * kLaneCount + lane, kFailed, 0, generation);
        }
        // The last lane's branch runs on in this process.
        slot = index * kLaneCount + lane;
        board.branches[slot].pid.store(static_cast<int32_t>(getpid()));
        CatchCrashes(board, slot, generation);
        run.SetTarget(LaneX(lane));
        const int end = static_cast<int>(generation) * segmentFrames;
        while (!run.PastCourse() && run.CourseFrame() < end && run.Outcome().frames < kMaxRunFrames) run.Step();
        const RunOutcome& o = run.Outcome();
        if (!run.PastCourse() && run.CourseFrame() < end) {
            Report(board, slot, kStuck, run.Stages(), generation);
            _exit(0);
        }
        if (o.end == RunEnd::Broken) {
            Report(board, slot, kBroken, 0, generation);
            _exit(0);
        }
        if (run.PastCourse()) {
            Report(board, slot, kAtPad, o.stagesAtPad, generation);
            _exit(0);
        }
        Report(board, slot, kAlive, run.Stages(), generation);
    }
}

int LaneChanges(const std::vector<int8_t>& lanes) {
    int n = 0;
    for (size_t i = 1; i < lanes.size(); ++i) n += lanes[i] != lanes[i - 1];
    return n;
}

struct Candidate {
    int slot;
    int stages;
    int changes;
    std::vector<int8_t> path;
};

// Fewer stages is worse; at equal stages the calmer line (fewer lane changes, nearer the middle).
bool Better(const Candidate& a, const Candidate& b) {
    if (a.stages != b.stages) return a.stages > b.stages;
    if (a.changes != b.changes) return a.changes < b.changes;
    return a.slot < b.slot;
}

}  // namespace

float LaneX(int lane) {
    return -kLaneHalfWidth + 2.0f * kLaneHalfWidth * static_cast<float>(lane) / static_cast<float>(kLaneCount - 1);
}

float SteeringPlan::TargetAt(int courseFrame) const {
    if (lanes.empty()) return 0;
    const size_t segment = static_cast<size_t>(std::max(0, courseFrame) / std::max(1, segmentFrames));
    return LaneX(lanes[std::min(segment, lanes.size() - 1)]);
}

const RunOutcome& PlayPlan(LevelRun& run, const SteeringPlan& plan, int maxFrames) {
    run.SetTouchFrame(plan.touchFrame);
    while (run.Loaded() && run.Outcome().end == RunEnd::Running && run.Outcome().frames < maxFrames) {
        run.SetTarget(plan.TargetAt(run.CourseFrame()));
        run.Step();
    }
    return run.Outcome();
}

PlanResult PlanLevel(const PlannerDef& def) {
    PlanResult result;
    result.plan.segmentFrames = def.segmentFrames;
    result.plan.touchFrame = def.run.touchFrame;
    const int keepPerLane = std::clamp(def.keepPerLane, 1, kMaxKeepPerLane);
    void* page = mmap(nullptr, sizeof(Board), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        result.error = "cannot map the planner's shared page";
        return result;
    }
    Board& board = *new (page) Board{};
    // Branches outlive the parents that forked them: this process reaps them all.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::fflush(nullptr);

    const pid_t root = fork();
    if (root == 0) {
        LevelRun run(def.run);
        if (!run.Loaded()) {
            Report(board, 0, kFailed, 0, 0);
            _exit(0);
        }
        while (!run.OnCourse() && run.Outcome().end == RunEnd::Running && run.Outcome().frames < 600) run.Step();
        if (!run.OnCourse()) {
            Report(board, 0, kFailed, 0, 0);
            _exit(0);
        }
        Report(board, 0, kAlive, run.Stages(), 0);
        BranchLoop(board, run, def.segmentFrames, 0, 0);
    }
    if (root < 0) {
        result.error = "cannot fork the planner's first run";
        munmap(page, sizeof(Board));
        return result;
    }

    // Reaps ended runs; false once no run is left at all. A run that died of a signal before it
    // could report (one the crash handler cannot catch) is noted.
    int killedBy = 0;
    auto reap = [&killedBy] {
        for (;;) {
            int status = 0;
            const pid_t pid = waitpid(-1, &status, WNOHANG);
            if (pid > 0) {
                if (WIFSIGNALED(status)) killedBy = WTERMSIG(status);
                continue;
            }
            return !(pid < 0 && errno == ECHILD);
        }
    };
    // Waits for `expected` reports of the current generation.
    std::string waitError;
    uint32_t generation = 0;
    auto stamped = [&](uint32_t expected) {
        uint32_t n = 0;
        for (uint32_t slot = 0; slot < expected; ++slot) n += board.branches[slot].stamp.load() == generation + 1;
        return n;
    };
    auto waitReports = [&](uint32_t expected) {
        const double since = Now();
        for (;;) {
            const uint32_t word = board.reported.load();
            if (stamped(expected) >= expected) return true;
            if (Now() - since > def.generationTimeout) {
                waitError = "did not report within " + std::to_string(static_cast<int>(def.generationTimeout)) + " s";
                return false;
            }
            FutexWait(board.reported, word, 0.05);
            if (!reap() && stamped(expected) < expected) {
                waitError = std::to_string(expected - stamped(expected)) + " of " + std::to_string(expected) +
                            " ended without a report" +
                            (killedBy ? " (a run was killed by signal " + std::to_string(killedBy) + ")" : "");
                return false;
            }
        }
    };

    std::vector<Candidate> kept{{0, 0, 0, {}}};
    Candidate best{-1, 0, 0, {}};
    bool failed = false;
    uint32_t expected = 1;
    for (int segment = 0;; ++segment) {
        if (!waitReports(expected)) {
            result.error = "the planner's runs " + waitError + " (segment " + std::to_string(segment) +
                           ", touch frame " + std::to_string(def.run.touchFrame) + ")";
            result.retry = true;
            failed = true;
            break;
        }
        std::vector<Candidate> alive;
        for (uint32_t slot = 0; slot < expected; ++slot) {
            const Branch& b = board.branches[slot];
            Candidate c;
            c.slot = static_cast<int>(slot);
            c.stages = b.stages;
            if (segment > 0) {
                c.path = kept[slot / kLaneCount].path;
                c.path.push_back(static_cast<int8_t>(slot % kLaneCount));
            }
            c.changes = LaneChanges(c.path);
            auto lanesText = [&c] {
                std::string t;
                for (const int8_t l : c.path) t += static_cast<char>('0' + l);
                return t;
            };
            if (b.status == kCrashed) {
                result.error = "a run crashed (signal " + std::to_string(b.stages) + ") on lanes " + lanesText() +
                               " from touch frame " + std::to_string(def.run.touchFrame);
                failed = true;
            } else if (b.status == kStuck) {
                result.error = "a run neither reached the pad nor ended within " + std::to_string(kMaxRunFrames / 60) +
                               " s (lanes " + lanesText() + ")";
                failed = true;
            } else if (b.status == kFailed) {
                result.error = segment == 0 ? "the level did not start (no play scene, rocket or run)"
                                            : "a planner run could not be forked";
                failed = true;
            } else if (b.status == kAtPad) {
                if (best.slot < 0 || Better(c, best)) best = c;
            } else if (b.status == kAlive) {
                alive.push_back(std::move(c));
            }
        }
        if (failed) break;
        result.branches += static_cast<int>(expected);
        result.segments = segment;
        std::sort(alive.begin(), alive.end(), Better);
        std::vector<Candidate> next;
        int perLane[kLaneCount] = {};
        for (Candidate& c : alive) {
            const int lane = c.path.empty() ? kLaneCount / 2 : c.path.back();
            if (perLane[lane] >= keepPerLane) continue;
            ++perLane[lane];
            next.push_back(std::move(c));
        }
        if (segment >= kMaxSegments) next.clear();
        // Publish the choice: the kept runs branch, the others end.
        board.keptCount = static_cast<int32_t>(next.size());
        for (size_t i = 0; i < next.size(); ++i) {
            board.kept[i] = next[i].slot;
        }
        kept = std::move(next);
        expected = static_cast<uint32_t>(kept.size()) * kLaneCount;
        ++generation;
        board.generation.fetch_add(1);
        FutexWakeAll(board.generation);
        if (kept.empty()) break;
    }
    if (failed) {
        // Whoever still waits ends at the next choice; a run that hangs is ended.
        board.keptCount = 0;
        board.generation.fetch_add(1);
        FutexWakeAll(board.generation);
        for (Branch& b : board.branches)
            if (const pid_t pid = b.pid.load(); pid > 0) kill(pid, SIGKILL);
    }
    // Every forked run ends on its own once it is not kept; wait for them all.
    while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    munmap(page, sizeof(Board));
    if (failed) return result;
    result.ok = true;
    if (best.slot >= 0) {
        result.plan.lanes = best.path;
        result.searchedStages = best.stages;
    }
    return result;
}

BestLine PlanBestLine(const LevelRunDef& runDef, int starts) {
    BestLine best;
    bool planned = false;
    const int tries = std::clamp(starts, 1, static_cast<int>(std::size(kTouchFrames)));
    for (int start = 0; start < tries; ++start) {
        const int touchFrame = kTouchFrames[start];
        PlannerDef planner;
        planner.run = runDef;
        planner.run.touchFrame = touchFrame;
        PlanResult plan = PlanLevel(planner);
        if (!plan.ok && plan.retry) {
            // A search whose runs stopped reporting is run once more.
            ++best.retries;
            plan = PlanLevel(planner);
        }
        if (!plan.ok) {
            best.ok = false;
            best.error = plan.error;
            return best;
        }
        LevelRun run(runDef);
        const RunOutcome& o = PlayPlan(run, plan.plan);
        best.problems += o.warnings + o.errors;
        if (best.firstProblem.empty()) best.firstProblem = o.firstProblem;
        const bool landed = o.end == RunEnd::Landed;
        const bool bestLanded = best.outcome.end == RunEnd::Landed;
        if (!planned || landed > bestLanded || (landed == bestLanded && o.stagesAtPad > best.outcome.stagesAtPad)) {
            planned = true;
            best.plan = plan.plan;
            best.searchedStages = plan.searchedStages;
            best.outcome = o;
        }
        if (landed) break;
    }
    best.ok = true;
    return best;
}

}  // namespace apogee::tools
