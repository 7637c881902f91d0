/*
 * Opens an SDL2 window with an OpenGL ES context and translates SDL's events into finger calls on
 * Input. Open is the one way to get an instance, and it leaves the context current for the
 * renderer. After that, each PollEvents call drains the queue, reports fingers at once and stores
 * pause, redraw and screenshot state for the caller to read or take afterwards. Mouse conversion
 * depends on both the window size and the drawable size, so UpdateDrawableSize has to follow every
 * size change.
 */
#include "app/sdl_window.h"

#include <algorithm>

#include "engine/input/input.h"

namespace apogee {

std::unique_ptr<SdlWindow> SdlWindow::Open(const SdlWindowOptions& options, std::string* error) {
    // The unique_ptr owns the half-built window from here on, so every early return runs the
    // destructor, which copes with a missing window or context.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->m_options = options;
    // Both hints are set before SDL_Init so that they hold from the first event: SDL then makes no
    // touches from the mouse and no mouse events from touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("SDL_Init: ") + SDL_GetError();
        return nullptr;
    }
    // No SDL audio: sound goes through OpenAL. SDL's audio subsystem would only start a device
    // hot-plug thread that SDL_Quit waits for (up to 100 ms at every exit).

    int width = options.width, height = options.height;
    SDL_Rect usable;
    // Only the first display is measured. Requiring more than 80 keeps a usable height once 40 is
    // taken off for the title bar.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 80 && height > usable.h) {
        // Too tall for the desktop: shrink, keeping the shape and room for a title bar.
        const float shrink = static_cast<float>(usable.h - 40) / static_cast<float>(height);
        // With 1000 usable and 720x1280 asked for, the factor is 960 / 1280 = 0.75 and the window
        // becomes 540x960.
        width = static_cast<int>(static_cast<float>(width) * shrink);
        height = static_cast<int>(static_cast<float>(height) * shrink);
    }
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // With an alpha channel (blob shadows merge in it) first, then without. Never multisampled:
    // the renderer multisamples in a buffer of its own once it knows the driver (a multisampled
    // window costs llvmpipe 50 ms of shader compiling before anything is drawn).
    for (const int alpha : {8, 0}) {
        // SDL reads these attributes when it creates the window, so they must be set first, and
        // trying another alpha size takes a new window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w->m_window =
            SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (w->m_window) w->m_context = SDL_GL_CreateContext(w->m_window);
        if (w->m_context) break;
        if (w->m_window) SDL_DestroyWindow(w->m_window);
        // Cleared so that neither the next round nor the destructor touches the destroyed window.
        w->m_window = nullptr;
    }
    if (!w->m_context) {
        if (error) *error = std::string("no OpenGL ES 3.0 window: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval belongs to the current context, so the context is made current first.
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // -1 asks for adaptive vsync, where a late frame is shown at once instead of waiting for the
    // next refresh. Drivers that refuse it get ordinary vsync.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    w->UpdateDrawableSize();
    return w;
}

SdlWindow::~SdlWindow() {
    // The context goes before its window, and SDL_Quit comes last. SDL_Quit shuts down the whole
    // library, so two SdlWindow objects must not be alive together.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void SdlWindow::UpdateDrawableSize() {
    SDL_GL_GetDrawableSize(m_window, &m_drawableWidth, &m_drawableHeight);
    SDL_GetWindowSize(m_window, &m_windowWidth, &m_windowHeight);
    // The window sizes are divisors in ToPixelsX and ToPixelsY, so a size of 0 is raised to 1.
    m_drawableWidth = std::max(m_drawableWidth, 1);
    m_drawableHeight = std::max(m_drawableHeight, 1);
    m_windowWidth = std::max(m_windowWidth, 1);
    m_windowHeight = std::max(m_windowHeight, 1);
}

// Mouse events come in window units, which are larger than pixels on a high-DPI display: with a
// window 720 wide and a drawable 1440 wide, x = 100 becomes 200.
float SdlWindow::ToPixelsX(float x) const {
    return x * static_cast<float>(m_drawableWidth) / static_cast<float>(m_windowWidth);
}

// SDL counts y from the top, so it is flipped before scaling: with a window height of 1280 and a
// drawable height of 2560, y = 280 becomes 1000 * 2 = 2000.
float SdlWindow::ToPixelsY(float y) const {
    return (static_cast<float>(m_windowHeight) - y) * static_cast<float>(m_drawableHeight) /
           static_cast<float>(m_windowHeight);
}

// Returns -1 for an unknown finger unless `create` is set, so a move or release whose press was
// never seen can be ignored.
int SdlWindow::FingerSlot(SDL_FingerID finger, bool create) {
    const auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest id no finger holds, as phones number their touches.
    int id = 1;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const auto& f) { return f.second == id; })) ++id;
    // With ids 1 and 3 held, a new finger gets 2. The search starts at 1 because 0 is the mouse.
    return m_fingers[finger] = id;
}

// A close request does not end the loop: the remaining events are still handled before false is
// returned.
bool SdlWindow::PollEvents(Input& input) {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Only recorded here; Paused() decides from the options whether lost focus
                        // counts.
                        m_focusLost = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        m_focusLost = false;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        m_minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        m_minimized = false;
                        m_redraw = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        // Done at once, so mouse events later in the same queue are converted with
                        // the new size.
                        UpdateDrawableSize();
                        m_redraw = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        m_redraw = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are ignored, so holding F12 asks for one picture. The request stays
                // set until TakeScreenshotRequest clears it.
                if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) m_screenshotRequested = true;
                // Esc or Ctrl+Q closes the game, as the window's close button does.
                if (e.key.keysym.sym == SDLK_ESCAPE || (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)))
                    open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                m_mouseDown = true;
                input.FingerDown(
                    0, {ToPixelsX(static_cast<float>(e.button.x)), ToPixelsY(static_cast<float>(e.button.y))});
                break;
            case SDL_MOUSEMOTION:
                // Without the button held, the pointer is merely hovering and no finger is down to
                // move.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
                input.FingerMove(
                    0, {ToPixelsX(static_cast<float>(e.motion.x)), ToPixelsY(static_cast<float>(e.motion.y))});
                break;
            case SDL_MOUSEBUTTONUP:
                // A release counts only after a recorded press, so finger 0 is never lifted
                // without having been put down.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
                m_mouseDown = false;
                input.FingerUp(0,
                               {ToPixelsX(static_cast<float>(e.button.x)), ToPixelsY(static_cast<float>(e.button.y))});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                // Touch positions are fractions of the window, so they scale directly by the
                // drawable size: in 720x1280, (0.5, 0.25) becomes (360, 960).
                const Vec2 p{e.tfinger.x * static_cast<float>(m_drawableWidth),
                             (1.0f - e.tfinger.y) * static_cast<float>(m_drawableHeight)};
                // Only a press may claim a new id; moves and releases must find an existing one.
                const int id = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                if (e.type == SDL_FINGERDOWN) {
                    input.FingerDown(id, p);
                } else if (e.type == SDL_FINGERMOTION) {
                    input.FingerMove(id, p);
                } else {
                    input.FingerUp(id, p);
                    // Frees the id for the next finger, after the release has been reported under
                    // it.
                    m_fingers.erase(e.tfinger.fingerId);
                }
                break;
            }
            default:
                break;
        }
    }
    return open;
}

// Passing nullptr leaves the event in the queue, so the next PollEvents still handles it.
void SdlWindow::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

// With vsync on, this can block until the display refreshes, which paces the caller's loop.
void SdlWindow::Swap() { SDL_GL_SwapWindow(m_window); }

}  // namespace apogee
