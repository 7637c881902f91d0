/*
 * Turns game moments into pitched plays on the current engine's audio service.
 */
#include "runtime/sound_fx.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace apogee {

void SoundFx::Play(SoundEffect effect, float pitch, float gain) {
    if (Engine::HasCurrent()) (void)Engine::Current().audio().Play(effect, pitch, gain);
}

// Stages 2 to 16 give steps 0 to 14.
void SoundFx::PickUp(int stages) { Play(SoundEffect::PickUp, Audio::ScalePitch(std::clamp(stages - 2, 0, 14))); }

void SoundFx::Burn(int index) {
    // Index 12 doubles the pitch; from 24 on it stays at 4.
    Play(SoundEffect::Burn, std::exp2(static_cast<float>(std::clamp(index, 0, 24)) / 12.0f));
}

void SoundFx::SetSoundOn(bool on) {
    if (Engine::HasCurrent()) Engine::Current().audio().SetMuted(!on);
}

}  // namespace apogee
