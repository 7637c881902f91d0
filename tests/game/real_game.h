#pragma once
// RealGame: the headless harness with the game's components on a 1080x1920 phone screen, launched
// at the real Loading scene into the authored play scene, with the player's taps on real buttons
// and the open screen, and what the analytics and the settings store received.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "gameplay/character_control.h"
#include "harness/harness.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee::test {

using Reports = std::vector<std::string>;

class RealGame {
public:
    explicit RealGame(const std::map<std::string, int, std::less<>>& stored = {}) {
        RegisterGameComponents();
        ObjectPoolManager::ResetInstanceForTests();
        h->input().SetScreenSize(1080, 1920);
        for (const auto& [key, value] : stored) h->settings().SetInt(key, value);
    }

    void Launch() {
        ASSERT_TRUE(h->LoadSceneNow("Loading"));
        h.Step(4);  // Prepare, the play scene's load, its start and the events it sent
        ASSERT_EQ(h->ActiveSceneName(), "PlayScene");
    }

    template <class Panel>
    Panel* Get(const char* name) {
        return ComponentCast<Panel>(UIManager::Instance()->GetUIBase(name));
    }
    CharacterControl* Rocket() { return h->FindObjectOfType<CharacterControl>(); }
    float RocketZ() { return Rocket() ? Rocket()->transform().Position().z : -1e9f; }

    void TapButton(UiButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject().ActiveInHierarchy());
        const RectTransform* rect = button->gameObject().GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        h.Tap(rect->ScreenRect().Center());
    }
    // The middle of the screen, below the home screen's texts and above its buttons.
    void TapOpenScreen() { h.Tap({540, 1100}); }

    Reports LevelReports() {
        Reports out;
        for (const AnalyticsReport& r : static_cast<RecordingAnalytics&>(h->analytics()).reports)
            if (r.sdk == "level") out.push_back(r.level.empty() ? r.event : r.event + " " + r.level);
        return out;
    }
    const std::map<std::string, int, std::less<>>& Stored() {
        return static_cast<MemorySettingsStore&>(h->settings()).Values();
    }
    // Steps until the result screen is up (at most `seconds` of game time).
    bool WaitForResult(float seconds) {
        for (double end = h->time().GameTimePrecise() + seconds; h->time().GameTimePrecise() < end;) {
            h.Step();
            const UIBase* result = Get<UIBase>(UIConfig::ResultPanel);
            if (result && result->CurrentStatus() == UIStatus::Show) return true;
        }
        return false;
    }

    Harness h;
};

}  // namespace apogee::test
