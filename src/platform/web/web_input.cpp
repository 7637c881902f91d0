/*
 * Turns the page's pointer events into finger calls on the engine's Input. The page calls a C
 * function, which hands the event to the one registered WebInput through a global pointer.
 * Negative sources take the mouse path as finger 0; touches look up or claim an id from 1. Either
 * way a press begins with Down, and events without one are dropped.
 */
#include "platform/web/web_input.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/input/input.h"

// The browser side (the listeners) lives in web_library.js.
extern "C" int apogee_input_install(const char* selector);

namespace {
apogee::web::WebInput* g_input = nullptr;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void apogee_web_pointer(int kind, int source, float x, float y) {
    // The range check comes before the cast, so a kind outside the four enumerators never reaches
    // the switches.
    if (g_input && kind >= 0 && kind <= 3)
        g_input->OnPointer(static_cast<apogee::web::PointerKind>(kind), source, x, y);
}

namespace apogee::web {

WebInput::WebInput(Input& input, const char* canvasSelector) : m_input(input) {
    const bool first = g_input == nullptr;
    g_input = this;
    if (first) apogee_input_install(canvasSelector);
}

// Only the registered instance clears the pointer, so destroying an older one leaves its
// replacement connected.
WebInput::~WebInput() {
    // The listeners stay (they are the page's); with no WebInput they reach nothing.
    if (g_input == this) g_input = nullptr;
}

int WebInput::FingerFor(int source, bool create) {
    for (const Finger& f : m_fingers)
        if (f.source == source) return f.id;
    if (!create) return -1;
    // With ids 1 and 3 held, 1 is taken and 2 is free, so the new touch gets 2.
    int id = 1;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    m_fingers.push_back({source, id});
    return id;
}

void WebInput::OnPointer(PointerKind kind, int source, float x, float y) {
    const Vec2 p{x, y};
    if (source < 0) {
        switch (kind) {
            case PointerKind::Down:
                if (m_mouseDown) return;
                m_mouseDown = true;
                m_input.FingerDown(0, p);
                break;
            case PointerKind::Move:
                if (m_mouseDown) m_input.FingerMove(0, p);
                break;
            case PointerKind::Up:
                if (!m_mouseDown) return;
                m_mouseDown = false;
                m_input.FingerUp(0, p);
                break;
            case PointerKind::Cancel:
                if (!m_mouseDown) return;
                m_mouseDown = false;
                m_input.FingerCancel(0);
                break;
        }
        return;
    }
    // Only Down may claim an id; a Move, Up or Cancel from an unknown touch gets -1 and stops
    // here.
    const int id = FingerFor(source, kind == PointerKind::Down);
    if (id < 0) return;
    switch (kind) {
        case PointerKind::Down:
            m_input.FingerDown(id, p);
            break;
        case PointerKind::Move:
            m_input.FingerMove(id, p);
            break;
        case PointerKind::Up:
        case PointerKind::Cancel:
            if (kind == PointerKind::Up)
                m_input.FingerUp(id, p);
            else
                m_input.FingerCancel(id);
            std::erase_if(m_fingers, [&](const Finger& f) { return f.source == source; });
            break;
    }
}

}  // namespace apogee::web
