#include "platform/web/web_services.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {

EM_JS(void, apogee_vibrate, (int ms), {
    try {
        if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") navigator.vibrate(ms);
    } catch (e) {
    }
});

EM_JS(void, apogee_open_url, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener");
    } catch (e) {
    }
});

}  // namespace

namespace apogee {

void WebHaptics::LightImpact() { apogee_vibrate(12); }

bool WebBrowser::OpenUrl(std::string_view url) {
    if (!IsWebUrl(url)) return false;
    const std::string text(url);
    apogee_open_url(text.c_str());
    return true;
}

}  // namespace apogee
