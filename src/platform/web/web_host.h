#pragma once
// WebHost: a page that runs the game inside someone else's frame, as a playable ad does. Its glue
// script sets window.apogeeHost before the game starts; the game then keeps nothing in the
// browser's storage and sends nothing anywhere: its analytics reports go to the host's
// report(event, level) only (the ad counts finished and failed levels for its end card). The
// host also holds the game paused while the ad is out of view (see web_library.js).
//
// The page's <html> element may name the legal pages (data-privacy-url, data-terms-url), for a
// site that hosts the same build under its own address.

#include <string>

#include "engine/services/platform_services.h"

namespace apogee::web {

class WebHost {
public:
    // Whether window.apogeeHost exists.
    static bool Present();
    // Whether the host wants a game without sound (apogeeHost.silent).
    static bool Silent();
    // An attribute of the page's <html> element; empty when absent.
    static std::string HtmlAttribute(const char* name);
};

// Reports to the host page's apogeeHost.report(event, level); nothing is stored or uploaded.
class HostAnalytics final : public Analytics {
public:
    void Report(const AnalyticsReport& report) override;
};

}  // namespace apogee::web
