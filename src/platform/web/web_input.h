#pragma once
// WebInput: the canvas's touch and mouse events as the engine's fingers. Positions are
// drawing-buffer pixels from the bottom-left (CSS pixels x devicePixelRatio, with the fractions
// the browser reports). Every touch point gets the lowest finger id from 1 that no finger holds,
// as phones number them; the left mouse button is finger 0 (the same numbering as the native
// window). The mouse events browsers make up after a touch are dropped, so a tap counts once.
// A press that leaves the canvas is followed until it is released; losing the window's focus
// cancels it.

#include <cstdint>
#include <vector>

namespace apogee {
class Input;
}

namespace apogee::web {

enum class PointerKind : int { Down = 0, Move = 1, Up = 2, Cancel = 3 };

class WebInput {
public:
    // Listens on the canvas (and, for presses in progress, on the window). One at a time.
    WebInput(Input& input, const char* canvasSelector = "#canvas");
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // A browser event, already in canvas pixels from the bottom-left. `source` is the touch
    // point's identifier, or -1 for the mouse. Called by the page's listeners.
    void OnPointer(PointerKind kind, int source, float x, float y);

    int FingersDown() const { return static_cast<int>(m_fingers.size()) + (m_mouseDown ? 1 : 0); }

private:
    struct Finger {
        int source;
        int id;
    };
    int FingerFor(int source, bool create);

    Input& m_input;
    std::vector<Finger> m_fingers;
    bool m_mouseDown = false;
};

}  // namespace apogee::web
