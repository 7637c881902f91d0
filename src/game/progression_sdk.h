#pragma once
// ProgressionSdk: the progression analytics SDK behind SDKManager. Each call becomes one
// Analytics report with sdk "progression": "progression_init", then "progression_start",
// "progression_complete" or "progression_fail" with the level as text.

#include <string_view>

namespace apogee {

class Engine;

class ProgressionSdk {
public:
    enum class Status { Start, Complete, Fail };

    ProgressionSdk() = delete;
    static void Initialize(Engine& engine);
    static void AddProgressionEvent(Engine& engine, Status status, std::string_view level);
};

}  // namespace apogee
