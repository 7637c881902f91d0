#pragma once
// EglOffscreen: an OpenGL ES 3.0 context with no window and no display server (Mesa's
// surfaceless EGL platform), rendering into a framebuffer object of a chosen size, optionally
// multisampled. For image tests, benchmarks and the screenshot command.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace apogee::gl {

class EglOffscreen {
public:
    // A current context with a `width` x `height` target; nullptr (and the reason) on failure.
    static std::unique_ptr<EglOffscreen> Create(int width, int height, int samples, std::string* error);
    ~EglOffscreen();
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The framebuffer to draw into.
    unsigned Framebuffer() const { return m_samples > 0 ? m_msaaFbo : m_fbo; }
    // The finished image, top row first, RGBA8 (resolves multisampling first).
    void ReadPixels(std::vector<uint8_t>& rgbaTopDown);
    // Waits for the GPU to finish.
    static void Finish();

private:
    EglOffscreen() = default;
    bool Init(int width, int height, int samples, std::string* error);

    void* m_display = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_samples = 0;
    unsigned m_fbo = 0;
    unsigned m_color = 0;
    unsigned m_depth = 0;
    unsigned m_msaaFbo = 0;
    unsigned m_msaaColor = 0;
    unsigned m_msaaDepth = 0;
};

}  // namespace apogee::gl
