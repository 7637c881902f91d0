/*
 * Passes vibration and link requests to the browser; OpenUrl returns false without asking the page
 * when IsWebUrl rejects the address.
 */
#include "platform/web/web_services.h"

#include <string>

// The browser side lives in web_library.js.
extern "C" {
int apogee_vibrate(int milliseconds);
int apogee_open_url(const char* url);
}

namespace apogee {

void WebHaptics::LightImpact() { apogee_vibrate(kLightImpactMs); }

bool WebBrowser::OpenUrl(std::string_view url) {
    if (!IsWebUrl(url)) return false;
    const std::string text(url);
    return apogee_open_url(text.c_str()) != 0;
}

}  // namespace apogee
