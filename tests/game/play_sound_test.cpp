// The game's sound effects in the real scenes, heard through the engine's recorder: the run on
// level 1 from the Loading screen, obstacles of the real prefabs put on its course, the buttons
// and the settings screen's sound switch.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scenes/instantiate.h"
#include "engine/scenes/resources.h"
#include "engine/services/audio.h"
#include "engine/ui/ui_button.h"
#include "game/game_config.h"
#include "game/game_manager.h"
#include "gameplay/character_control.h"
#include "gameplay/obstacle_bridge.h"
#include "gameplay/obstacle_gear.h"
#include "real_game.h"
#include "screens/ui_hom_panel.h"
#include "screens/ui_result_panel.h"
#include "screens/ui_setting_panel.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using Effects = std::vector<SoundEffect>;

// The real game with its ears: what the engine's recorder heard, the run steered, and real
// prefabs put on the course.
class SoundGame : public test::RealGame {
public:
    using RealGame::RealGame;

    RecordingAudio& Sound() { return *h->audio().Recorder(); }
    // The effects heard since the last Clear, in order.
    Effects Heard() {
        Effects out;
        for (const RecordingAudio::Played& p : Sound().played) out.push_back(p.effect);
        return out;
    }

    // A drag that moves the rocket `units` sideways (the lane's 8 units span the screen).
    void Steer(float units) {
        const float pixels = units / 8.0f * 1080;
        h.Drag({540 - pixels / 2, 700}, {540 + pixels / 2, 700}, 6);
    }
    // A real prefab put on the course at `position` (world), before the rocket gets there.
    GameObject& Place(const char* prefab, Vec3 position) {
        GameObject* original = h->resources().Load(prefab);
        EXPECT_NE(original, nullptr) << prefab;
        GameObject* copy = original ? Instantiate(*original, position, Quat::Identity()) : nullptr;
        EXPECT_NE(copy, nullptr) << prefab;
        return copy ? *copy : h.Create("missing");
    }
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (double end = h->time().GameTimePrecise() + seconds; !done();) {
            if (h->time().GameTimePrecise() > end) return false;
            h.Step();
        }
        return true;
    }
    // Home screen -> settings -> a tap on the sound switch, the frame after it; nullptr when the
    // settings screen did not open.
    UISettingPanel* TapSoundSwitch() {
        UIHomPanel* home = Get<UIHomPanel>(UIConfig::HomePanel);
        if (!home) return nullptr;
        TapButton(home->settingBtn.Get());
        h.StepSeconds(1);
        auto* settings = Get<UISettingPanel>(UIConfig::SettingPanel);
        if (settings) TapButton(settings->soundBtn.Get());
        h.Step();
        return settings;
    }
};

size_t IndexOf(const Effects& heard, SoundEffect effect) {
    for (size_t i = 0; i < heard.size(); ++i)
        if (heard[i] == effect) return i;
    return heard.size();
}

TEST(PlaySound, ARunOnLevelOneChimesRisingThenRumblesBurnsEachStageAndLands) {
    SoundGame game;
    game.Launch();
    ASSERT_NE(game.Rocket(), nullptr);
    EXPECT_EQ(game.Sound().total, 0) << "the play scene's start makes no sound";
    game.TapOpenScreen();
    ASSERT_TRUE(game.StepUntil([&] { return game.Rocket()->m_bIsMoveUp; }, 30)) << "no lift-off";
    const int stages = game.Rocket()->m_iCurRocketFloorCount;
    ASSERT_GE(stages, 6) << "the middle line of level 1 has pick-ups enough for the boosters";

    // One chime per stage gained, each a step up the scale from the one before.
    const std::vector<RecordingAudio::Played> chimes = game.Sound().Of(SoundEffect::PickUp);
    ASSERT_EQ(static_cast<int>(chimes.size()), stages - 1);
    for (size_t i = 0; i < chimes.size(); ++i)
        EXPECT_FLOAT_EQ(chimes[i].pitch, Audio::ScalePitch(static_cast<int>(i))) << "chime " << i;
    EXPECT_EQ(game.Sound().Count(SoundEffect::WallThud), 0) << "the middle line goes through the wall's gap";

    ASSERT_TRUE(game.StepUntil([&] { return game.Rocket()->IsRunOver(); }, 20)) << "the run never ended";
    game.h.StepSeconds(1);
    const Effects heard = game.Heard();
    const RecordingAudio& sound = game.Sound();
    EXPECT_EQ(sound.Count(SoundEffect::Launch), 1);
    EXPECT_EQ(sound.Count(SoundEffect::Landing), 1) << "level 1's planet is in reach of " << stages << " stages";
    EXPECT_EQ(sound.Count(SoundEffect::BreakUp), 0);
    // The pick-ups come before the launch, the launch before the first burn, the landing last.
    EXPECT_LT(IndexOf(heard, SoundEffect::Launch), IndexOf(heard, SoundEffect::Burn));
    EXPECT_EQ(heard.back(), SoundEffect::Landing);
    for (size_t i = IndexOf(heard, SoundEffect::Launch); i < heard.size(); ++i)
        EXPECT_NE(heard[i], SoundEffect::PickUp) << "a chime after the launch, at " << i;

    // Each stage that burnt before the landing: its burn, a little higher than the last, then
    // its drop; the boosters' drop comes before the first burn.
    const std::vector<RecordingAudio::Played> burns = sound.Of(SoundEffect::Burn);
    ASSERT_GE(burns.size(), 1u);
    for (size_t i = 1; i < burns.size(); ++i) EXPECT_GT(burns[i].pitch, burns[i - 1].pitch) << "burn " << i;
    const size_t burnt = static_cast<size_t>(stages - game.Rocket()->m_iCurRocketFloorCount);
    EXPECT_EQ(static_cast<size_t>(sound.Count(SoundEffect::StageDrop)), burnt + 1)
        << "each burnt stage and the boosters";
    EXPECT_EQ(heard[IndexOf(heard, SoundEffect::Burn) - 1], SoundEffect::StageDrop) << "the boosters' drop";
}

TEST(PlaySound, EachObstacleSoundsAsItMeetsTheRocket) {
    struct Case {
        const char* what;
        std::function<void(SoundGame&)> course;  // before the first touch
        std::function<void(SoundGame&)> run;     // after it
        float untilZ;                            // the run is watched up to here
        std::map<SoundEffect, int> expected;     // counts of the effects this case is about
    };
    const auto standingGear = [](float z) {
        return [z](SoundGame& g) {
            ObstacleGear* gear = g.Place("Prefabs/Gear", {0, 0, z}).GetComponent<ObstacleGear>();
            ASSERT_NE(gear, nullptr);
            gear->Speed = 0;  // its part stays on the middle line
        };
    };
    const Case cases[] = {
        {"a gear knocks the lowest of four stages off", standingGear(16), {}, 20, {{SoundEffect::GearClank, 1}}},
        // In the goo for about 0.7 s: the fizz as the rocket enters, and again as it wears a stage.
        {"dangerous ground wears a stage away",
         [](SoundGame& g) {
             g.Place("Prefabs/DangerGround", {0, 0, 17});
         },
         {},
         21,
         {{SoundEffect::WearFizz, 2}}},
        {"a wall column of one takes a stage",
         {},
         [](SoundGame& g) { g.Steer(1.6f); },
         45,
         {{SoundEffect::WallThud, 1}}},
        {"a gear takes the only stage: the rocket breaks up",
         standingGear(4),
         {},
         6,
         {{SoundEffect::GearClank, 1}, {SoundEffect::BreakUp, 1}, {SoundEffect::PickUp, 0}}},
        {"a bridge breaks the rocket up",
         [](SoundGame& g) {
             ObstacleBridge* bridge = g.Place("Prefabs/Bridge", {0, 0, 16}).GetComponent<ObstacleBridge>();
             ASSERT_NE(bridge, nullptr);
             bridge->Speed = 0;
         },
         {},
         18,
         {{SoundEffect::BreakUp, 1}, {SoundEffect::WallThud, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundGame game;
        game.Launch();
        if (c.course) c.course(game);
        game.TapOpenScreen();
        if (c.run) c.run(game);
        ASSERT_TRUE(game.StepUntil([&] { return game.RocketZ() > c.untilZ || game.Rocket()->IsRunOver(); }, 15));
        game.h.StepSeconds(0.5f);
        for (const auto& [effect, count] : c.expected)
            EXPECT_EQ(game.Sound().Count(effect), count) << SoundEffectName(effect);
        EXPECT_EQ(game.Sound().Count(SoundEffect::Launch), 0);
    }
}

TEST(PlaySound, ButtonsClickAndTheSoundSwitchSilencesEverythingUntilItIsOnAgain) {
    std::map<std::string, int, std::less<>> device;
    {
        SoundGame game;
        game.Launch();
        UISettingPanel* settings = game.TapSoundSwitch();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(game.Heard(), (Effects{SoundEffect::UiClick, SoundEffect::UiToggle}));
        EXPECT_FALSE(game.h->audio().Muted()) << "muted before the knob has moved";

        // The knob's move, then the event to the manager: muted in the frame the manager applies it.
        ASSERT_TRUE(game.StepUntil([] { return !GameManager::Instance()->IsSoundOn(); }, 2));
        EXPECT_TRUE(game.h->audio().Muted());
        EXPECT_EQ(game.Stored().at(GameConfig::GameSound), 0);
        EXPECT_EQ(game.Sound().fadeOuts, 1) << "what sounded was faded out";

        // A whole run (pick-ups, launch, burns, landing) and its buttons: silence.
        game.Sound().Clear();
        const int dropped = game.h->audio().DroppedCount();
        game.TapButton(settings->closeBtn.Get());
        game.h.StepSeconds(1);
        game.TapOpenScreen();
        ASSERT_TRUE(game.WaitForResult(60));
        game.h.StepSeconds(2);
        auto* result = game.Get<UIResultPanel>(UIConfig::ResultPanel);
        ASSERT_NE(result, nullptr);
        game.TapButton(result->resultBtn.Get());
        game.h.Step(4);
        EXPECT_EQ(game.Sound().total, 0) << SoundEffectName(game.Heard().front());
        EXPECT_GT(game.h->audio().DroppedCount(), dropped + 10) << "the run's effects were asked for and dropped";
        device = game.Stored();
    }

    // The next start of the game reads the switch and stays silent.
    SoundGame game(device);
    game.Launch();
    EXPECT_TRUE(game.h->audio().Muted());
    UISettingPanel* settings = game.TapSoundSwitch();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(game.Sound().total, 0) << "clicks while muted";

    // On again: the switch's toggle is heard as the manager applies it, then the run sounds.
    ASSERT_TRUE(game.StepUntil([] { return GameManager::Instance()->IsSoundOn(); }, 2));
    EXPECT_FALSE(game.h->audio().Muted());
    EXPECT_EQ(game.Heard(), Effects{SoundEffect::UiToggle});
    game.TapButton(settings->closeBtn.Get());
    game.h.StepSeconds(1);
    game.TapOpenScreen();
    ASSERT_TRUE(game.StepUntil([&] { return game.RocketZ() > 14; }, 10));
    EXPECT_EQ(game.Sound().Count(SoundEffect::UiClick), 1) << "the close button";
    EXPECT_EQ(game.Sound().Count(SoundEffect::PickUp), 3) << "level 1's first three pick-ups";
}

}  // namespace
}  // namespace apogee
