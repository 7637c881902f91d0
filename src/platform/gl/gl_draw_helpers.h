#pragma once
// Small helpers shared by the GL renderer's files: buffer offsets as GL takes them, colour
// uniforms, the instance stride.

#include <GLES3/gl3.h>

#include <cstddef>

#include "engine/render/render_backend.h"

namespace apogee::gl {

constexpr GLsizei kInstanceStride = sizeof(InstanceData);

// GL takes buffer offsets as pointers.
inline const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}  // NOLINT(performance-no-int-to-ptr)

inline void SetColorUniform(GLint loc, Color c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }
inline void SetRgbUniform(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

}  // namespace apogee::gl
