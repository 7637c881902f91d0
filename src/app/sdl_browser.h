#pragma once
// Opens pages in the system browser through SDL. Only http(s) addresses are handed over, so
// no other scheme (file:, a custom handler) can be reached through a link.

#include "engine/services/platform_services.h"

namespace apogee {

class SdlBrowser final : public Browser {
public:
    bool OpenUrl(std::string_view url) override;
};

}  // namespace apogee
