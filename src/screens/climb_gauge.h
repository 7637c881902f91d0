#pragma once
// ClimbGauge: during the launch climb, how far the planet still is above the rocket's nose; when
// the last stage has burnt and the rocket has come to rest below the planet, it says so ("OUT OF
// FUEL", how far short). Hidden before the climb and once the rocket has landed. Reads the rocket
// and the planet of the level each frame (looked up once, or when they may have appeared); writes
// its texts only when the shown number changes.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/objects/component.h"
#include "engine/objects/game_object.h"
#include "engine/objects/ref.h"
#include "engine/ui/ui_text.h"

namespace apogee {

template <class T>
class Fields;
class CharacterControl;
class Planet;

class ClimbGauge : public Component {
    APOGEE_COMPONENT(ClimbGauge, Component)
public:
    // Scene fields.
    Ref<GameObject> gauge;  // shown during the climb
    Ref<UiText> title;      // "PLANET" while climbing, "OUT OF FUEL" at rest
    Ref<UiText> distance;   // the distance left, in whole units

    enum class Phase { Hidden, Climbing, OutOfFuel };
    Phase CurrentPhase() const { return m_phase; }
    // Units from the nose up to the planet's landing point; negative without a rocket or planet.
    static float DistanceToPlanet(const CharacterControl& rocket, const Planet& planet);
    // The rocket climbed, came to rest and did not land: the burn-out.
    static bool BurntOut(const CharacterControl& rocket);

    // Scene walks for the rocket and the planet so far.
    int Searches() const { return m_searches; }

    void Awake() override;
    void LateUpdate() override;

    static void Describe(Fields<ClimbGauge>& f);

private:
    void FindRocketAndPlanet();
    void Show(Phase phase, int units);
    static constexpr uint64_t kNeverSearched = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t kSearchEveryFrames = 60;
    Ref<CharacterControl> m_rocket;
    Ref<Planet> m_planet;
    Phase m_phase = Phase::Hidden;
    int m_shownUnits = -1;
    uint64_t m_searchedFrame = kNeverSearched;
    size_t m_searchedObjectCount = 0;
    int m_searches = 0;
    std::string m_text;  // reused, so a new number allocates nothing
};

}  // namespace apogee
