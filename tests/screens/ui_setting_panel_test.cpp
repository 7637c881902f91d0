/*
 * Checks the settings panel through real taps: the sound and haptics switches, closing and
 * reopening, and the two legal links. A tap starts a knob move, and only its end sends the
 * setting's event, which the game manager then stores; the tests therefore step time between a tap
 * and its checks. The switch tests compare four things that must agree: knob position, knob
 * picture, last event and stored value. The link tests read what a recording browser was asked to
 * open.
 */
#include "screens/ui_setting_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/services/platform_services.h"
#include "game/game_config.h"
#include "runtime/game_even_key.h"
#include "screens_game.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using test::ScreensGame;
using test::ScreensProbe;

// Ties a switch's row in the scene to the key it is stored under and the event it sends, so that
// one test body covers both switches.
struct Toggle {
    const char* row;
    const char* storeKey;
    uint32_t eventKey;
};
// The order matters: the tests that need just one switch take the first entry as the sound switch.
const Toggle kToggles[] = {{"SettingPanel/Card/SoundRow", GameConfig::GameSound, GameEvenKey::SettingSuound},
                           {"SettingPanel/Card/HapticsRow", GameConfig::GameHaptics, GameEvenKey::SettingHaptics}};

std::string Knob(const Toggle& t) { return std::string(t.row) + "/Toggle/Knob"; }
std::string Button(const Toggle& t) { return std::string(t.row) + "/Toggle"; }

// The knob rests at -53 when the setting is on and at 53 when it is off; values in between mean
// that it is moving.
float KnobX(ScreensGame& g, const Toggle& t) { return g.At(Knob(t)).transform().LocalPosition().x; }
SpriteShape KnobPicture(ScreensGame& g, const Toggle& t) { return g.ImageAt(Knob(t)).Sprite().shape; }

// Launches the game as well, so a test that needs a stored setting must write it before calling
// this.
void OpenSettings(ScreensGame& g) {
    g.Launch();
    g.TapOn("HomePanel/SettingBtn");
}

TEST(SettingPanel, AToggleFlipsTheSettingOnlyWhenItsKnobArrives) {
    for (const Toggle& t : kToggles) {
        SCOPED_TRACE(t.row);
        ScreensGame g;
        OpenSettings(g);
        EXPECT_FLOAT_EQ(KnobX(g, t), -53.0f);  // on: left, full knob
        EXPECT_EQ(KnobPicture(g, t), SpriteShape::Circle);

        g.TapOn(Button(t));
        // 0.1 s falls inside the move, which is over by 0.4 s. A switch that flipped on the tap
        // itself would already have sent its event here.
        g.h().StepSeconds(0.1f);  // mid-move: nothing has changed yet
        EXPECT_GT(KnobX(g, t), -53.0f);
        EXPECT_LT(KnobX(g, t), 53.0f);
        EXPECT_EQ(KnobPicture(g, t), SpriteShape::Circle);
        EXPECT_EQ(g.Probe().Count(t.eventKey), 0);

        g.h().StepSeconds(0.3f);
        EXPECT_FLOAT_EQ(KnobX(g, t), 53.0f);  // off: right, hollow knob
        EXPECT_EQ(KnobPicture(g, t), SpriteShape::Ring);
        EXPECT_EQ(g.Probe().events.back(), (ScreensProbe::Event{t.eventKey, false}));
        EXPECT_EQ(g.Stored(t.storeKey), 0);  // the game manager applied it

        g.TapOn(Button(t));  // and back on
        g.h().StepSeconds(0.4f);
        EXPECT_FLOAT_EQ(KnobX(g, t), -53.0f);
        EXPECT_EQ(KnobPicture(g, t), SpriteShape::Circle);
        EXPECT_EQ(g.Probe().events.back(), (ScreensProbe::Event{t.eventKey, true}));
        EXPECT_EQ(g.Stored(t.storeKey), 1);
    }
}

TEST(SettingPanel, ASettingStoredOffShowsItsKnobOnTheRight) {
    for (const Toggle& t : kToggles) {
        SCOPED_TRACE(t.row);
        ScreensGame g;
        // Written before the launch, so the panel has to take its first picture from the store.
        // The tap below then turns the setting on, which a panel that assumed "on" would get the
        // wrong way round.
        g.h()->settings().SetInt(t.storeKey, 0);
        OpenSettings(g);
        EXPECT_FLOAT_EQ(KnobX(g, t), 53.0f);
        EXPECT_EQ(KnobPicture(g, t), SpriteShape::Ring);
        g.TapOn(Button(t));
        g.h().StepSeconds(0.4f);
        EXPECT_EQ(g.Probe().events.back(), (ScreensProbe::Event{t.eventKey, true}));
        EXPECT_EQ(g.Stored(t.storeKey), 1);
    }
}

TEST(SettingPanel, TwoQuickClicksMakeTwoMovesThatEachFlipOnce) {
    for (const Toggle& t : kToggles) {
        SCOPED_TRACE(t.row);
        ScreensGame g;
        OpenSettings(g);
        g.TapOn(Button(t));
        g.TapOn(Button(t));  // while the first move runs
        // Long enough for both moves. From on, the first sends false and the second true, so the
        // switch ends where it began.
        g.h().StepSeconds(0.5f);
        // Must be an ASSERT: with fewer than two events the index size() - 2 below would wrap
        // round, as the size is unsigned.
        ASSERT_EQ(g.Probe().Count(t.eventKey), 2);
        EXPECT_EQ(g.Probe().events[g.Probe().events.size() - 2], (ScreensProbe::Event{t.eventKey, false}));
        EXPECT_EQ(g.Probe().events.back(), (ScreensProbe::Event{t.eventKey, true}));
        // The knob, its picture and the setting agree again.
        EXPECT_FLOAT_EQ(KnobX(g, t), -53.0f);
        EXPECT_EQ(KnobPicture(g, t), SpriteShape::Circle);
        EXPECT_EQ(g.Stored(t.storeKey), 1);
    }
}

TEST(SettingPanel, CloseResumesHomeAndReopeningKeepsOneHandlerPerButton) {
    ScreensGame g;
    OpenSettings(g);
    g.TapOn("SettingPanel/Card/CloseBtn");
    EXPECT_FALSE(g.ActiveInHierarchy("SettingPanel"));
    auto* home = static_cast<UIPanelBase*>(UIManager::Instance()->GetUIBase(UIConfig::HomePanel));
    // Home stops blocking input while a panel lies over it, so this shows that closing resumed it.
    EXPECT_TRUE(home->canvasGroup()->BlocksInput());

    g.TapOn("HomePanel/SettingBtn");
    ASSERT_TRUE(g.ActiveInHierarchy("SettingPanel"));
    const Toggle& sound = kToggles[0];
    // Had reopening added a second handler, this one tap would count as two clicks: two events,
    // with the knob back at -53 instead of at 53.
    g.TapOn(Button(sound));
    g.h().StepSeconds(0.4f);
    EXPECT_EQ(g.Probe().Count(sound.eventKey), 1);
    EXPECT_FLOAT_EQ(KnobX(g, sound), 53.0f);
}

TEST(SettingPanel, AKnobWithoutACurveIsReportedAndItsSwitchStaysPut) {
    ScreensGame g;
    g.Launch();
    const Toggle& sound = kToggles[0];
    // Removed after the launch but before the panel opens, because the missing curve is reported
    // on entering the panel.
    g.h()->Destroy(*g.At(Knob(sound)).GetComponent<UIAnimation>());
    g.h().Step();
    g.TapOn("HomePanel/SettingBtn");
    EXPECT_TRUE(g.h().HasLine("UISettingPanel::OnEnter-> the sound knob's animation has no curve"));
    g.TapOn(Button(sound));
    g.h().StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(KnobX(g, sound), -53.0f);
    EXPECT_EQ(g.Probe().Count(sound.eventKey), 0);
    // The second argument is what Stored gives when the key holds no value, so 1 here means that
    // no 0 was written.
    EXPECT_EQ(g.Stored(sound.storeKey, 1), 1);  // still on (never written)
}

TEST(SettingPanel, LinksOpenOnlyHttpsPages) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The first two addresses differ only in their scheme, so the scheme alone decides between
    // opening and refusing.
    const Case cases[] = {{"https://apogee.example/privacy", true},
                          {"http://apogee.example/privacy", false},
                          {"javascript:alert(1)", false},
                          {"file:///etc/passwd", false},
                          {"", false}};
    for (const char* button : {"SettingPanel/Card/PrivacyBtn", "SettingPanel/Card/TermsBtn"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(button) + " " + c.url);
            ScreensGame g;
            OpenSettings(g);
            auto* panel = static_cast<UISettingPanel*>(UIManager::Instance()->GetUIBase(UIConfig::SettingPanel));
            // Both addresses are replaced after the panel has opened, so the click must read the
            // current fields. Giving both the same value lets one table serve either button.
            panel->privacyPolicyUrl = c.url;
            panel->userTermsUrl = c.url;
            // Drops what launching and opening logged, so that the single warning counted below
            // comes from the refused click. An empty address counts as refused too.
            g.h().ClearLog();
            g.TapOn(button);
            auto& browser = static_cast<RecordingBrowser&>(g.h()->browser());
            if (c.opens) {
                EXPECT_EQ(browser.opened, std::vector<std::string>{c.url});
            } else {
                EXPECT_TRUE(browser.opened.empty());
                EXPECT_EQ(g.h().LinesAt(LogLevel::Warning).size(), 1u);
            }
        }
    }
}

TEST(SettingPanel, TheBuildsLegalPagesAreHttpsPrivacyAndTerms) {
    const std::string privacy = UISettingPanel::DefaultPrivacyPolicyUrl();
    const std::string terms = UISettingPanel::DefaultUserTermsUrl();
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    // Only the scheme and the ending are pinned; the host is left to the build.
    EXPECT_EQ(privacy.rfind("https://", 0), 0u);
    EXPECT_EQ(terms.rfind("https://", 0), 0u);
    EXPECT_TRUE(privacy.ends_with("/privacy"));
    EXPECT_TRUE(terms.ends_with("/terms"));
}

// The web page may name its own legal pages (data-privacy-url / data-terms-url): panels made
// after the program set them open those; an empty address goes back to the build's.
TEST(SettingPanel, AProgramsOwnLegalPagesReplaceTheBuildsForNewPanels) {
    // Kept for the comparison at the end, as the call below replaces the defaults for the whole
    // program, not for one panel.
    const std::string buildPrivacy = UISettingPanel::DefaultPrivacyPolicyUrl();
    const std::string buildTerms = UISettingPanel::DefaultUserTermsUrl();
    UISettingPanel::SetDefaultUrls("https://studio.example/legal/privacy", "https://studio.example/legal/terms");
    {
        // The game is created after the defaults are set, since a panel picks them up when it is
        // made. The block ends this game before they are put back.
        ScreensGame g;
        OpenSettings(g);
        g.TapOn("SettingPanel/Card/PrivacyBtn");
        g.TapOn("SettingPanel/Card/TermsBtn");
        auto& browser = static_cast<RecordingBrowser&>(g.h()->browser());
        EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://studio.example/legal/privacy",
                                                            "https://studio.example/legal/terms"}));
    }
    // Also keeps the replaced addresses from reaching tests that run later in the same process.
    UISettingPanel::SetDefaultUrls("", "");
    EXPECT_EQ(UISettingPanel::DefaultPrivacyPolicyUrl(), buildPrivacy);
    EXPECT_EQ(UISettingPanel::DefaultUserTermsUrl(), buildTerms);
}

}  // namespace
}  // namespace apogee
