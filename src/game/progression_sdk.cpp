/*
 * Turns progression calls into Analytics reports and keeps no state, so nothing here checks that
 * Initialize ran first.
 */
#include "game/progression_sdk.h"

#include <string>

#include "engine/engine.h"

namespace apogee {

void ProgressionSdk::Initialize(Engine& engine) {
    engine.analytics().Report({.sdk = "progression", .event = "progression_init"});
}

void ProgressionSdk::AddProgressionEvent(Engine& engine, Status status, std::string_view level) {
    // Start keeps this initial name, so a value outside the enum would also go out as
    // progression_start.
    const char* event = "progression_start";
    switch (status) {
        case Status::Start:
            break;
        case Status::Complete:
            event = "progression_complete";
            break;
        case Status::Fail:
            event = "progression_fail";
            break;
    }
    engine.analytics().Report({.sdk = "progression", .event = event, .level = std::string(level)});
}

}  // namespace apogee
