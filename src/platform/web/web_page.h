#pragma once
// WebPage: what the game needs from the page around its canvas. Visibility (a hidden tab stops
// game time), the first user gesture (when audio may start), the loading indicator that the
// first drawn frame takes down, and the page's error box. The page shell (web/shell/index.html)
// provides window.apogeePage; without it these are console lines only.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/services/engine_log.h"

namespace apogee::web {

class WebPage {
public:
    // The page's listeners are installed by the first WebPage; one at a time.
    WebPage();
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    bool Hidden() const { return m_hidden; }
    // Called on every visibilitychange with the new state.
    void OnVisibilityChanged(std::function<void(bool hidden)> callback) {
        m_visibilityCallbacks.push_back(std::move(callback));
    }

    // The first touchend, click or key press on the page. Audio contexts are resumed inside it
    // (OpenAL's, and any an audio backend lists in Module.apogeeAudioContexts); callbacks run
    // there too, so they may start sounds. Runs at once when the gesture already happened.
    void OnFirstGesture(std::function<void()> callback);
    bool GestureSeen() const { return m_gestureSeen; }
    // Whether the browser counted that gesture as a user activation (vibration needs one).
    bool GestureWasActivation() const { return m_gestureActive; }

    // Takes the loading indicator down; the first call only.
    void FirstFrameDrawn();
    bool FirstFrameShown() const { return m_firstFrame; }

    // Shows the text in the page's error box (fatal: the game has stopped) and on the console.
    static void ShowError(std::string_view text, bool fatal);
    // Info lines to console.log, warnings to console.warn, errors to console.error and the
    // page's error box. Replaces the engine's stdout/stderr console.
    static void ConsoleSink(LogLevel level, std::string_view text);

    // Called by the page's listeners.
    void SetHidden(bool hidden);
    void GestureHappened(bool activation);

private:
    bool m_hidden = false;
    bool m_gestureSeen = false;
    bool m_gestureActive = false;
    bool m_firstFrame = false;
    std::vector<std::function<void(bool)>> m_visibilityCallbacks;
    std::vector<std::function<void()>> m_gestureCallbacks;
};

}  // namespace apogee::web
