/*
 * Tells whether the page's address asks for autoplay, by reading the query string in JavaScript; a
 * missing parameter, 0 or an exception means no.
 */
#include "app/web/web_autoplay.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, apogee_autoplay_requested, (), {
    try {
        var value = new URLSearchParams(window.location.search).get("autoplay");
        return value !== null && value !== "0" ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace apogee::web {

bool WebAutoplay::Requested() { return apogee_autoplay_requested() != 0; }

}  // namespace apogee::web
