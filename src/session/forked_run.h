#pragma once
// Runs of the level check in forked copies of this process: the fork starts from the parent's
// state as it is (a loaded run, say), plays on, and hands back plain data through a page shared
// with the parent; the parent is left as it was. POSIX only.

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "session/level_run.h"

namespace apogee::tools {

// Copies `from` into a fixed text field (cut to fit, always terminated).
template <size_t N>
void CopyText(char (&to)[N], const std::string& from) {
    const size_t n = std::min(from.size(), N - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// Runs `work(out)` in a fork of this process and brings back what it wrote into `out` (plain
// data, on a page shared with the fork). False when the fork could not start or ended without
// finishing `work`.
template <class T, class Work>
bool InFork(T& out, Work&& work) {
    struct Page {
        int done;
        T value;
    };
    void* page = mmap(nullptr, sizeof(Page), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return false;
    auto* shared = new (page) Page{};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        work(shared->value);
        shared->done = 1;
        _exit(0);
    }
    if (pid > 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    const bool done = pid > 0 && shared->done;
    if (done) out = shared->value;
    munmap(page, sizeof(Page));
    return done;
}

// Plays `play` on a fork of `run` (left as it was) and returns the fork's outcome, and its state
// hash at the end in `hash` when given. A fork that fails or dies counts as broken up and a
// problem.
RunOutcome PlayForked(LevelRun& run, const std::function<const RunOutcome&(LevelRun&)>& play, uint64_t* hash = nullptr);

}  // namespace apogee::tools
