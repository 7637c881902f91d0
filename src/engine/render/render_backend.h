#pragma once
// The interface a platform renderer implements: draw a built frame, report what it cost.

#include "engine/render/render_frame.h"

namespace apogee {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int stateChanges = 0;  // program, blend, depth and cull switches
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual RenderStats DrawFrame(const RenderFrame& frame) = 0;
};

}  // namespace apogee
