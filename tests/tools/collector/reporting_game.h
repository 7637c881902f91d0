#pragma once
// ReportingGame: the headless game (real scenes and content) with the native analytics backend,
// played by touches as a player plays it, for the tests of the whole path of a report.

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/character_control.h"
#include "harness/harness.h"
#include "platform/analytics/native_analytics.h"
#include "screens/game_components.h"

namespace apogee::test {

constexpr Vec2 kOpenSky{540, 1200};  // a point of the home screen with no button on it

// The headless game on a phone-sized screen, reporting through the native backend; every report
// it made is kept too (Made), so a test knows what should arrive.
class ReportingGame {
public:
    ReportingGame(const std::string& dataFolder, const std::string& url) {
        RegisterGameComponents();
        NativeAnalyticsDef def;
        def.folder = dataFolder;
        def.url = url;
        def.platform = "headless";
        def.build = "e2e";
        // The real cadence and backoff, shortened so the test runs in seconds.
        def.interval = 0.05;
        def.maxBackoff = 0.2;
        m_h = std::make_unique<Harness>(HarnessDef{.echoLog = std::getenv("APOGEE_ECHO_LOG") != nullptr,
                                                   .analytics = [&]() -> std::unique_ptr<apogee::Analytics> {
                                                       auto analytics = std::make_unique<Tee>(def);
                                                       m_analytics = &analytics->backend;
                                                       m_made = &analytics->made;
                                                       return analytics;
                                                   }});
        m_analytics->RouteLogTo(m_h->engine().log());
        m_h->engine().input().SetScreenSize(1080, 1920);
    }

    Harness& h() { return *m_h; }
    NativeAnalytics& Backend() { return *m_analytics; }
    const std::vector<AnalyticsReport>& Made() const { return *m_made; }

    GameObject* Child(GameObject* parent, std::string_view name) {
        if (!parent) return nullptr;
        for (Transform* t : parent->transform().Children())
            if (t->gameObject().Name() == name) return &t->gameObject();
        return nullptr;
    }
    GameObject* ResultPanel() { return Child(m_h->engine().Find("Canvas"), "ResultPanel"); }
    bool ResultShown() {
        GameObject* panel = ResultPanel();
        return panel && panel->ActiveInHierarchy();
    }
    template <class Pred>
    bool StepUntil(Pred done, float seconds) {
        const double end = m_h->engine().time().GameTimePrecise() + seconds;
        while (!done()) {
            if (m_h->engine().time().GameTimePrecise() > end) return false;
            m_h->Step();
        }
        return true;
    }

    // From the home screen: a touch on the open sky starts the run, which goes on its own to
    // its result screen.
    void PlayAttempt() {
        ASSERT_TRUE(StepUntil([&] { return m_h->engine().FindObjectOfType<CharacterControl>() != nullptr; }, 3));
        m_h->StepSeconds(0.5f);
        m_h->Tap(kOpenSky);
        ASSERT_TRUE(StepUntil([&] { return ResultShown(); }, 90)) << "the run reached no result screen";
        m_h->StepSeconds(1.5f);  // the panel's entrance
    }
    // The result screen's one button: next level after a success, the same level after a fail.
    void PressResultButton() {
        GameObject* button = Child(ResultPanel(), "ResultBtn");
        RectTransform* rect = button ? button->GetComponent<RectTransform>() : nullptr;
        ASSERT_NE(rect, nullptr);
        m_h->Tap(rect->ScreenRect().Center());
        ASSERT_TRUE(StepUntil([&] { return !ResultShown(); }, 2)) << "the scene was not reloaded";
        m_h->StepSeconds(0.5f);  // the reloaded scene starts and reports
    }

private:
    struct Tee final : Analytics {
        explicit Tee(const NativeAnalyticsDef& def) : backend(def) {}
        void Report(const AnalyticsReport& report) override {
            made.push_back(report);
            backend.Report(report);
        }
        void Flush() override { backend.Flush(); }
        NativeAnalytics backend;
        std::vector<AnalyticsReport> made;
    };
    std::unique_ptr<Harness> m_h;
    NativeAnalytics* m_analytics = nullptr;
    std::vector<AnalyticsReport>* m_made = nullptr;
};

}  // namespace apogee::test
