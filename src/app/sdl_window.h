#pragma once
// SdlWindow: the native game window. A resizable, high-DPI aware SDL2 window with an OpenGL ES
// 3.0 context and vsync; mouse and touch events become the engine's fingers (the left mouse
// button is finger 0, each real touch finger gets its own id from 1; touches SDL synthesises from
// the mouse and mouse events it synthesises from touches are dropped, so nothing counts twice).
// Positions are drawable pixels from the bottom-left.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace apogee {

class Input;

struct SdlWindowOptions {
    int width = 720;  // portrait phone by default; shrunk when the desktop is shorter, keeping the shape
    int height = 1280;
    const char* title = "Apogee";
    bool vsync = true;
    bool pauseOnFocusLoss = true;
};

class SdlWindow {
public:
    static std::unique_ptr<SdlWindow> Open(const SdlWindowOptions& options, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles the pending events, reporting fingers to `input`. False once the window is closed
    // (its close button, Esc or Ctrl+Q).
    bool PollEvents(Input& input);
    // Blocks until an event arrives or `milliseconds` pass (used while paused).
    void WaitForEvent(int milliseconds);
    void Swap();

    int DrawableWidth() const { return m_drawableWidth; }
    int DrawableHeight() const { return m_drawableHeight; }
    // Minimised or (unless told otherwise) without focus: game time should stand still.
    bool Paused() const { return m_minimized || (m_options.pauseOnFocusLoss && m_focusLost); }
    // True once after F12 was pressed.
    bool TakeScreenshotRequest() {
        const bool r = m_screenshotRequested;
        m_screenshotRequested = false;
        return r;
    }
    // Set when the window needs drawing again (exposed, resized).
    bool TakeRedrawRequest() {
        const bool r = m_redraw;
        m_redraw = false;
        return r;
    }

private:
    SdlWindow() = default;
    void UpdateDrawableSize();
    float ToPixelsX(float windowX) const;
    float ToPixelsY(float windowY) const;
    int FingerSlot(SDL_FingerID finger, bool create);

    SdlWindowOptions m_options;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_flushAfterSwap = false;  // SDL's offscreen driver (see Swap)
    int m_drawableWidth = 1;
    int m_drawableHeight = 1;
    int m_windowWidth = 1;
    int m_windowHeight = 1;
    bool m_mouseDown = false;
    bool m_minimized = false;
    bool m_focusLost = false;
    bool m_screenshotRequested = false;
    bool m_redraw = true;
    std::unordered_map<SDL_FingerID, int> m_fingers;
};

}  // namespace apogee
