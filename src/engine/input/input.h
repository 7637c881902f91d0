#pragma once
// Touch input for one frame. Platforms (and tests) report raw finger events as they happen;
// at the start of each frame the engine turns them into the frame's touch list with phases.
// Positions are pixels with the origin at the bottom-left of the screen.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace apogee {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Raw events, queued until the next frame starts.
    void FingerDown(int fingerId, Vec2 position);
    void FingerMove(int fingerId, Vec2 position);
    void FingerUp(int fingerId, Vec2 position);
    void FingerCancel(int fingerId);

    const std::vector<Touch>& Touches() const { return m_touches; }
    int TouchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch& GetTouch(int index) const { return m_touches[static_cast<size_t>(index)]; }

    int ScreenWidth() const { return m_width; }
    int ScreenHeight() const { return m_height; }
    void SetScreenSize(int width, int height) {
        m_width = width;
        m_height = height;
    }

    // "Is this finger over a UI element": answered by the UI module for the finger's down
    // position in the frame it began. False when no UI module is installed.
    bool IsPointerOverUI(int fingerId) const { return m_overUi ? m_overUi(fingerId) : false; }
    void SetOverUiQuery(std::function<bool(int)> query) { m_overUi = std::move(query); }

    // Called by the engine at the start of each frame.
    void BeginFrame();

private:
    enum class RawKind : uint8_t { Down, Move, Up, Cancel };
    struct RawEvent {
        RawKind kind;
        int fingerId;
        Vec2 position;
    };
    Touch* FindTouch(int fingerId);

    std::vector<RawEvent> m_pending;
    std::vector<RawEvent> m_carry;  // events held back a frame (an up right after a down)
    std::vector<Touch> m_touches;
    std::function<bool(int)> m_overUi;
    int m_width = 720;
    int m_height = 1280;
};

}  // namespace apogee
