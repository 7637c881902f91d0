/*
 * Connects the engine to the browser page through one current WebPage, held in g_page. Browser
 * listeners enter by the two exported C functions, which drop the event when no page exists and
 * otherwise pass it on to SetHidden or GestureHappened. Calls the other way, for the first frame,
 * errors and console lines, go out through the apogee_ functions.
 */
#include "platform/web/web_page.h"

#include <emscripten/emscripten.h>

#include <string>

// The browser side lives in web_library.js.
extern "C" {
void apogee_page_install();
int apogee_page_hidden();
void apogee_page_first_frame();
void apogee_page_show_error(const char* text, int fatal);
void apogee_console(int level, const char* text);
}

namespace {
apogee::web::WebPage* g_page = nullptr;
bool g_installed = false;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void apogee_web_visibility(int hidden) {
    if (g_page) g_page->SetHidden(hidden != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void apogee_web_gesture(int activation) {
    if (g_page) g_page->GestureHappened(activation != 0);
}

namespace apogee::web {

WebPage::WebPage() {
    g_page = this;
    if (!g_installed) {
        g_installed = true;
        apogee_page_install();
    }
    m_hidden = apogee_page_hidden() != 0;
}

WebPage::~WebPage() {
    // A newer WebPage may already have taken g_page; destroying the older one must not detach it.
    if (g_page == this) g_page = nullptr;
}

void WebPage::SetHidden(bool hidden) {
    if (hidden == m_hidden) return;
    m_hidden = hidden;
    for (const auto& callback : m_visibilityCallbacks) callback(hidden);
}

void WebPage::OnFirstGesture(std::function<void()> callback) {
    if (m_gestureSeen)
        callback();
    else
        m_gestureCallbacks.push_back(std::move(callback));
}

void WebPage::GestureHappened(bool activation) {
    if (m_gestureSeen) return;
    // Set before the callbacks run, so one that calls OnFirstGesture again is served at once
    // instead of joining a list that is never run again.
    m_gestureSeen = true;
    m_gestureActive = activation;
    auto callbacks = std::move(m_gestureCallbacks);
    m_gestureCallbacks.clear();
    for (const auto& callback : callbacks) callback();
}

void WebPage::FirstFrameDrawn() {
    if (m_firstFrame) return;
    m_firstFrame = true;
    apogee_page_first_frame();
}

void WebPage::ShowError(std::string_view text, bool fatal) {
    const std::string line(text);
    apogee_console(2, line.c_str());
    apogee_page_show_error(line.c_str(), fatal ? 1 : 0);
}

void WebPage::ConsoleSink(LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) {
        // ShowError writes the console line itself, so returning here keeps an error from being
        // printed twice.
        ShowError(text, false);
        return;
    }
    const std::string line(text);
    apogee_console(level == LogLevel::Warning ? 1 : 0, line.c_str());
}

}  // namespace apogee::web
