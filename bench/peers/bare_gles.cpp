// The reference for the renderer's frame on a software rasteriser: a plain OpenGL ES 3 program
// that draws a given number of draw calls and triangles into an offscreen 1080x1920 target the
// simplest sound way (one lit, fogged shader, instanced spheres along a road on a ground that
// reaches the horizon, the sky as the clear colour) and reports the median time of a frame, the picture waited for.
//
//   peer_bare_gles [--size WxH] [--draws N] [--triangles N] [--frames N]
// Prints "frame_ms <median> draws <n> triangles <n>".
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/egl_offscreen.h"

namespace {

// The instance's w scales the mesh and its xyz moves it. The scale is the same on all axes and
// nothing rotates, so the normal passes through unchanged. The point (0, 7, -9) that distance is
// measured from repeats `eye` in main; move one without the other and the fog no longer centres on
// the camera.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iOffsetScale;
layout(location = 3) in vec3 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vColor;
out float vDistance;
void main() {
    vec3 world = aPosition * iOffsetScale.w + iOffsetScale.xyz;
    vNormal = aNormal;
    vColor = iColor;
    vDistance = length(world - vec3(0.0, 7.0, -9.0));
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";
// Fog leaves the lit colour whole up to 20 units away and replaces it fully from 80; at 50 the
// factor is (80 - 50) / 60 = 0.5, an even mix. The fog colour equals the clear colour set in main,
// so distant ground fades into the sky without an edge.
const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vColor;
in float vDistance;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float light = 0.35 + 0.65 * max(dot(n, normalize(vec3(0.3, 0.8, -0.5))), 0.0);
    float fog = clamp((80.0 - vDistance) / 60.0, 0.0, 1.0);
    fragColor = vec4(mix(vec3(0.62, 0.78, 0.95), vColor * light, fog), 1.0);
}
)";

// A shader that fails to compile ends the process with its log on stderr, so callers attach the
// result without checking it.
GLuint Compile(GLenum kind, const char* text) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

// Column-major, element (row, c) at m[c * 4 + row], which is what glUniformMatrix4fv takes with
// GL_FALSE. It starts as all zeros: Multiply sums into it and ViewProjection writes only the
// entries that differ from zero.
struct Mat4 {
    float m[16] = {};
};

Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r.m[c * 4 + row] += a.m[k * 4 + row] * b.m[c * 4 + k];
    return r;
}

// A right-handed camera at `eye` looking at `at`, y up, vertical field of view `fovY`.
Mat4 ViewProjection(float aspect, const float eye[3], const float at[3]) {
    float f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& v : f) v /= fl;
    // Forward cross the up vector (0, 1, 0) gives the camera's right. Looking straight up or down
    // would make it zero length and the division below meaningless. For main's camera, which looks
    // towards +z, it comes out as (-1, 0, 0), so world +x lies on the left of the picture.
    float s[3] = {f[1] * 0 - f[2] * 1, f[2] * 0 - f[0] * 0, f[0] * 1 - f[1] * 0};
    const float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (float& v : s) v /= sl;
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    Mat4 view;
    // The rows of the view's rotation are right, up and backward: forward is negated because an
    // OpenGL camera looks down -z. The fourth column is minus each row's dot product with the eye,
    // which puts the eye at the origin.
    const float* axes[3] = {s, u, f};
    for (int i = 0; i < 3; ++i) {
        const float sign = i == 2 ? -1.0f : 1.0f;
        view.m[0 * 4 + i] = sign * axes[i][0];
        view.m[1 * 4 + i] = sign * axes[i][1];
        view.m[2 * 4 + i] = sign * axes[i][2];
        view.m[3 * 4 + i] = -sign * (axes[i][0] * eye[0] + axes[i][1] * eye[1] + axes[i][2] * eye[2]);
    }
    view.m[15] = 1;
    const float fov = 60.0f * 3.14159265f / 180.0f, n = 0.3f, fa = 200.0f;
    const float t = 1.0f / std::tan(fov / 2);
    Mat4 proj;
    proj.m[0] = t / aspect;
    proj.m[5] = t;
    // Maps view depth -n to -1 and -fa to 1 after the division by w, which the -1 below sets to
    // -z. At z = -0.3 the clip z is about -0.3 and w is 0.3, giving -1.
    proj.m[10] = (fa + n) / (n - fa);
    proj.m[11] = -1;
    proj.m[14] = 2 * fa * n / (n - fa);
    return Multiply(proj, view);
}

// A unit sphere of `slices` x `stacks` quads: positions and normals (the same), indices.
void Sphere(int slices, int stacks, std::vector<float>& vertices, std::vector<uint32_t>& indices) {
    // The rings and columns run to <= so that the last column repeats the first one's positions
    // and the index pattern needs no wrap-around. For 12 x 6 that is 13 * 7 = 91 vertices and 12 *
    // 6 * 6 = 432 indices.
    for (int j = 0; j <= stacks; ++j) {
        const float phi = 3.14159265f * static_cast<float>(j) / static_cast<float>(stacks);
        for (int i = 0; i <= slices; ++i) {
            const float theta = 6.2831853f * static_cast<float>(i) / static_cast<float>(slices);
            const float p[3] = {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            vertices.insert(vertices.end(), {p[0], p[1], p[2], p[0], p[1], p[2]});
        }
    }
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // `b` is the vertex below `a` on the next ring, one row of slices + 1 vertices further
            // on. At the poles a ring shrinks to a point, so one triangle of each quad there has
            // practically no area, though it still counts as a triangle.
            const auto a = static_cast<uint32_t>(j * (slices + 1) + i), b = a + static_cast<uint32_t>(slices + 1);
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1080, height = 1920, draws = 23, triangles = 32700, frames = 40;
    for (int i = 1; i < argc; ++i) {
        // Takes the next argument as the option's value. A missing value, zero, a negative number
        // or text that atoi reads as 0 is refused and leads to the usage message.
        auto value = [&](int* out) {
            if (i + 1 >= argc) return false;
            *out = std::atoi(argv[++i]);
            return *out > 0;
        };
        bool ok = true;
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            ok = std::sscanf(argv[++i], "%dx%d", &width, &height) == 2;
        else if (!std::strcmp(argv[i], "--draws"))
            ok = value(&draws) && draws >= 2;
        else if (!std::strcmp(argv[i], "--triangles"))
            ok = value(&triangles);
        else if (!std::strcmp(argv[i], "--frames"))
            ok = value(&frames);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "usage: %s [--size WxH] [--draws N>=2] [--triangles N] [--frames N]\n", argv[0]);
            return 2;
        }
    }
    std::string error;
    // Has to come before Compile and the other GL calls, which need a current context.
    auto target = apogee::gl::EglOffscreen::Create(width, height, 0, &error);
    if (!target) {
        std::fprintf(stderr, "no offscreen GL ES 3 context: %s\n", error.c_str());
        return 1;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    glUseProgram(program);

    // One draw for the road and the ground around it (the game's water reaches the horizon, so
    // every pixel below it is shaded, as here), and draws - 1 instanced sphere draws for the rest.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    Sphere(12, 6, vertices, indices);
    // Taken before the flat quads are appended: it is both the index count of one sphere and the
    // place where the quads' indices begin.
    const auto sphereIndices = static_cast<GLsizei>(indices.size());
    // Appends a level rectangle facing up, in the sphere's layout of six floats a vertex, hence
    // the division by 6 for its first index. The winding makes the upper side the front; reversed,
    // GL_CULL_FACE would drop it for a camera above.
    auto flat = [&](float x0, float x1, float z0, float z1, float y) {
        const auto base = static_cast<uint32_t>(vertices.size() / 6);
        const float corners[4][2] = {{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}};
        for (const auto& c : corners) vertices.insert(vertices.end(), {c[0], y, c[1], 0, 1, 0});
        indices.insert(indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    };
    flat(-4, 4, -10, 120, 0);          // the road, first: the ground under it is depth-rejected
    flat(-400, 400, -10, 300, -0.5f);  // the ground to the far plane
    // Two triangles for each of the two flat calls above; adding a rectangle means raising this,
    // or it is neither drawn nor counted.
    constexpr int kFlatTriangles = 4;

    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array keeps the buffer bound at this call, so attributes 0 and 1 go on reading
    // `vbo` after other buffers are bound to GL_ARRAY_BUFFER.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));  // NOLINT
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);

    // At least 1, since the options refuse fewer than 2 draws; zero would divide by zero in the
    // shares below.
    const int sphereDraws = draws - 1;
    // The spheres (144 triangles each) shared out over the draws, the first ones one more.
    const int total = std::max(sphereDraws, (triangles - kFlatTriangles) / (sphereIndices / 3));
    // Running totals: draw d owns instances first[d] up to, not including, first[d + 1]. By
    // default 32696 / 144 gives 227 spheres over 22 draws, so the first 7 draws get 11 and the
    // other 15 get 10.
    std::vector<int> first(static_cast<size_t>(sphereDraws) + 1, 0);
    for (int d = 0; d < sphereDraws; ++d)
        first[static_cast<size_t>(d) + 1] =
            first[static_cast<size_t>(d)] + total / sphereDraws + (d < total % sphereDraws ? 1 : 0);
    std::vector<float> data;
    for (int d = 0; d < sphereDraws; ++d)
        for (int n = first[static_cast<size_t>(d)]; n < first[static_cast<size_t>(d) + 1]; ++n) {
            const float z = 2.0f + 90.0f * static_cast<float>(n) / static_cast<float>(total);
            const float x = -3.0f + 1.5f * static_cast<float>(n % 5);
            // Seven floats an instance, 28 bytes: offset, scale, colour. Radius 0.5 at height 0.5
            // rests the sphere on the road.
            data.insert(data.end(), {x, 0.5f, z, 0.5f, 0.3f + 0.1f * static_cast<float>(d % 7), 0.6f, 0.8f});
        }
    glGenBuffers(1, &instances);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * 4), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(2);
    // A divisor of 1 advances the attribute once per instance instead of once per vertex. The
    // pointers for 2 and 3 are set in the frame loop, as they change between draws.
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribDivisor(3, 1);

    const float eye[3] = {0, 7, -9}, at[3] = {0, 0, 12};
    const Mat4 vp = ViewProjection(static_cast<float>(width) / static_cast<float>(height), eye, at);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, vp.m);
    glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    // One instance with no offset and scale 1, so the rectangles keep their world coordinates
    // while using the spheres' shader.
    const float roadInstance[7] = {0, 0, 0, 1, 0.45f, 0.45f, 0.5f};
    GLuint roadBuffer = 0;
    glGenBuffers(1, &roadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, roadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof roadInstance, roadInstance, GL_STATIC_DRAW);

    std::vector<double> times;
    for (int f = 0; f < frames + 3; ++f) {
        const auto start = std::chrono::steady_clock::now();
        glClearColor(0.62f, 0.78f, 0.95f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, roadBuffer);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 28, nullptr);
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(16));  // NOLINT
        glDrawElementsInstanced(GL_TRIANGLES, kFlatTriangles * 3, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<size_t>(sphereIndices) * 4), 1);  // NOLINT
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        for (int d = 0; d < sphereDraws; ++d) {
            // OpenGL ES 3.0 draws have no base instance, so the attributes are pointed at the
            // draw's first instance instead. By default draw 1 starts at instance 11, byte 308.
            const size_t base = static_cast<size_t>(first[static_cast<size_t>(d)]) * 28;
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(base));       // NOLINT
            glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(base + 16));  // NOLINT
            glDrawElementsInstanced(GL_TRIANGLES, sphereIndices, GL_UNSIGNED_INT, nullptr,
                                    first[static_cast<size_t>(d) + 1] - first[static_cast<size_t>(d)]);
        }
        // Must precede the clock reading, or the time would cover little more than issuing the
        // commands.
        apogee::gl::EglOffscreen::Finish();
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
        if (f >= 3) times.push_back(ms.count());  // the first frames compile llvmpipe's variants
    }
    std::sort(times.begin(), times.end());
    // At least one time exists, as --frames must be positive; an even count takes the upper
    // middle, the 21st of 40. The triangle count is what was drawn, not what was asked for: 4 +
    // 227 * 144 = 32692 by default.
    std::printf("frame_ms %.3f draws %d triangles %d\n", times[times.size() / 2], draws,
                kFlatTriangles + total * sphereIndices / 3);
    return 0;
}
