#pragma once
// SoundFx: the game's sound effects, one line at each moment that makes one. It plays through
// the current engine's audio service, which owns the switches: while the player's sound switch
// is off, the window or page is hidden, or (on the web) no gesture has come yet, the effects are
// dropped there. Without an engine (start-up code, tools) nothing plays. Never allocates.
//
//   SoundFx::Play(SoundEffect::WallThud);
//   SoundFx::PickUp(m_iCurRocketFloorCount);

#include "engine/services/audio.h"

namespace apogee {

class SoundFx {
public:
    static void Play(SoundEffect effect, float pitch = 1.0f, float gain = 1.0f);
    // The pick-up chime for a stack now `stages` high: the second stage rings the base note and
    // each further one a step up the major scale.
    static void PickUp(int stages);
    // The burn of the stage at `index` (0: the first to burn); each burns a semitone above the
    // one before, so the climb rises in pitch.
    static void Burn(int index);
    // The player's sound switch: off fades out whatever sounds and silences every later effect.
    static void SetSoundOn(bool on);
};

}  // namespace apogee
