#pragma once
// The counters of the render benchmarks: what the frame builder saw and made, the heap
// allocations per iteration and, when the frame went to GL, what GL was given.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/render/render_backend.h"
#include "engine/render/render_frame.h"

namespace apogee::bench {

inline void ReportFrame(benchmark::State& state, const RenderFrame& f, const RenderStats* gl, uint64_t allocs) {
    state.counters["renderers"] = f.stats.renderers;
    state.counters["visible"] = f.stats.visible;
    state.counters["batches"] = f.stats.batches;
    state.counters["instances"] = f.stats.instances;
    state.counters["particles"] = f.stats.particles;
    state.counters["ui_quads"] = f.stats.uiQuads;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    if (gl) {
        state.counters["draw_calls"] = gl->drawCalls;
        state.counters["triangles"] = gl->triangles;
        state.counters["state_changes"] = gl->stateChanges;
    }
}

}  // namespace apogee::bench
