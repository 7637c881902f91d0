#pragma once
// Names of the UI elements; each element's GetName returns exactly its constant.

namespace apogee {

struct UIConfig {
    static constexpr const char* HomePanel = "HomePanel";
    static constexpr const char* GamePanel = "GamePanel";
    static constexpr const char* SettingPanel = "SettingPanel";
    static constexpr const char* ResultPanel = "ResultPanel";
    static constexpr const char* GMPanel = "GMPanel";
    static constexpr const char* GameGuide = "GameGuide";
    static constexpr const char* GameProgress = "GameProgress";
    static constexpr const char* FuelProgress = "FuelProgress";
    static constexpr const char* LaunchRuler = "LaunchRuler";
    static constexpr const char* HideOrShowUI = "HideOrShowUI";
};

}  // namespace apogee
