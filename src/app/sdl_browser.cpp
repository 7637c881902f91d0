#include "app/sdl_browser.h"

#include <SDL.h>

#include <string>

namespace apogee {

bool SdlBrowser::OpenUrl(std::string_view url) {
    if (!IsWebUrl(url)) return false;
    const std::string text(url);
    // SDL reports success even when no opener exists; a failure here is a real one.
    return SDL_OpenURL(text.c_str()) == 0;
}

}  // namespace apogee
