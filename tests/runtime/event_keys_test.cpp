// The event key table: every key keeps its value.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "runtime/game_even_key.h"

namespace apogee {
namespace {

// Expected values are spelled out as literals, so renumbering a key in the header fails here even
// if the code that uses the keys still compiles. The checks run at run time with EXPECT, so one
// wrong row does not hide the rows after it.
TEST(GameEvenKey, KeysHaveTheirTableValues) {
    struct Case {
        const char* name;
        uint32_t key;
        uint32_t value;
    };
    const Case cases[] = {
        {"GameStart", GameEvenKey::GameStart, 1},
        {"GameNext", GameEvenKey::GameNext, 2},
        {"GameRetry", GameEvenKey::GameRetry, 3},
        {"GameFinish", GameEvenKey::GameFinish, 4},
        {"SettingSuound", GameEvenKey::SettingSuound, 5},
        {"SettingHaptics", GameEvenKey::SettingHaptics, 6},
        {"CameraFollowInit", GameEvenKey::CameraFollowInit, 100},
        {"CameraFollowReset", GameEvenKey::CameraFollowReset, 101},
        {"CameraGaming", GameEvenKey::CameraGaming, 102},
        {"CameraFail", GameEvenKey::CameraFail, 103},
        {"CameraSuccess", GameEvenKey::CameraSuccess, 104},
        {"CameraPushOrPull", GameEvenKey::CameraPushOrPull, 105},
        {"ShowLaunchScene", GameEvenKey::ShowLaunchScene, 200},
        {"GetRocketHeight", GameEvenKey::GetRocketHeight, 201},
        {"PlayerActive", GameEvenKey::PlayerActive, 400},
        {"PlayerPickUp", GameEvenKey::PlayerPickUp, 401},
    };
    std::set<uint32_t> distinct;
    for (const Case& c : cases) {
        // The row's name is streamed in because the failure text would otherwise show just two
        // numbers.
        EXPECT_EQ(c.key, c.value) << c.name;
        distinct.insert(c.key);
    }
    // A set drops repeats, so two keys sharing 105 would leave 15 entries. Adding a row means
    // raising this count too.
    EXPECT_EQ(distinct.size(), 16u);
}

}  // namespace
}  // namespace apogee
