#include "screens/climb_gauge.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/objects/transform.h"
#include "engine/scenes/fields.h"
#include "gameplay/character_control.h"
#include "gameplay/planet.h"

namespace apogee {

float ClimbGauge::DistanceToPlanet(const CharacterControl& rocket, const Planet& planet) {
    const Transform* nose = rocket.rocketUp.Get();
    const Transform* land = planet.GetLandPoint();
    const Vec3 from = nose ? nose->Position() : rocket.transform().Position();
    const Vec3 to = land ? land->Position() : planet.transform().Position();
    return std::fmax(0.0f, to.y - from.y);
}

bool ClimbGauge::BurntOut(const CharacterControl& rocket) {
    // The landing clears the climb; the burn-out leaves it set with the speed run down to 0.
    return rocket.IsRunOver() && rocket.m_bIsMoveUp && rocket.m_fUpMoveSpeed <= 0.0f;
}

void ClimbGauge::Awake() {
    m_text.reserve(32);
    if (GameObject* g = gauge.Get()) g->SetActive(false);
}

void ClimbGauge::LateUpdate() {
    FindRocketAndPlanet();
    const CharacterControl* rocket = m_rocket.Get();
    const Planet* planet = m_planet.Get();
    if (!rocket || !planet || !rocket->m_bIsMoveUp) {
        Show(Phase::Hidden, 0);
        return;
    }
    const int units = static_cast<int>(std::lround(DistanceToPlanet(*rocket, *planet)));
    Show(BurntOut(*rocket) ? Phase::OutOfFuel : Phase::Climbing, units);
}

void ClimbGauge::FindRocketAndPlanet() {
    if (m_rocket && m_planet) return;
    // A scene walk per frame is wasted where neither is (or not yet): look again only when objects
    // were made or freed since the last look, or, for one switched on without being made, after
    // a second of frames.
    Engine& e = engine();
    const uint64_t frame = e.time().FrameCount();
    const bool due = m_searchedFrame == kNeverSearched || e.ObjectCount() != m_searchedObjectCount ||
                     frame - m_searchedFrame >= kSearchEveryFrames;
    if (!due) return;
    m_searchedFrame = frame;
    m_searchedObjectCount = e.ObjectCount();
    ++m_searches;
    if (!m_rocket) m_rocket = e.FindObjectOfType<CharacterControl>();
    if (!m_planet) m_planet = e.FindObjectOfType<Planet>();
}

void ClimbGauge::Show(Phase phase, int units) {
    GameObject* g = gauge.Get();
    if (phase == Phase::Hidden) {
        if (g && g->ActiveSelf()) g->SetActive(false);
        m_phase = phase;
        return;
    }
    if (g && !g->ActiveSelf()) g->SetActive(true);
    if (phase != m_phase)
        if (UiText* t = title.Get()) t->SetText(phase == Phase::OutOfFuel ? "OUT OF FUEL" : "PLANET");
    if (phase != m_phase || units != m_shownUnits) {
        char buf[32];
        std::snprintf(buf, sizeof buf, phase == Phase::OutOfFuel ? "%d short" : "%d to go", units);
        m_text = buf;
        if (UiText* d = distance.Get()) d->SetText(m_text);
    }
    m_phase = phase;
    m_shownUnits = units;
}

void ClimbGauge::Describe(Fields<ClimbGauge>& f) {
    f.Field("gauge", &ClimbGauge::gauge);
    f.Field("title", &ClimbGauge::title);
    f.Field("distance", &ClimbGauge::distance);
}

}  // namespace apogee
