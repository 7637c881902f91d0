/*
 * Passes host queries and analytics reports straight through to the page's functions, turning
 * integer answers into bools and a returned C string into a std::string.
 */
#include "platform/web/web_host.h"

#include <cstdlib>

// The browser side lives in web_host.js.
extern "C" {
int apogee_host_present();
int apogee_host_silent();
char* apogee_html_attribute(const char* name);
void apogee_host_report(const char* event, const char* level);
}

namespace apogee::web {

bool WebHost::Present() { return apogee_host_present() != 0; }

bool WebHost::Silent() { return apogee_host_silent() != 0; }

std::string WebHost::HtmlAttribute(const char* name) {
    char* value = apogee_html_attribute(name);
    if (!value) return {};
    std::string text(value);
    // The returned buffer belongs to this side, so it is released once its text has been copied.
    std::free(value);
    return text;
}

void HostAnalytics::Report(const AnalyticsReport& report) {
    apogee_host_report(report.event.c_str(), report.level.c_str());
}

}  // namespace apogee::web
