#pragma once
// Haptics through navigator.vibrate (silently absent where the browser has none, e.g. iOS
// Safari) and links opened in a new tab without handing it this page.

#include "engine/services/platform_services.h"

namespace apogee {

class WebHaptics final : public Haptics {
public:
    static constexpr int kLightImpactMs = 12;  // a short tick, as phones' light impact feels
    void LightImpact() override;
};

class WebBrowser final : public Browser {
public:
    bool OpenUrl(std::string_view url) override;
};

}  // namespace apogee
