#pragma once
// WebAutoplay: on pages opened with ?autoplay (any value but 0) the game plays itself level
// after level, for demos: the greedy pilot (session/greedy_pilot.h) reads the course from
// the scene and its finger's touches go in before each engine step, as a player's would.

#include "session/greedy_pilot.h"
#include "session/run_watch.h"

namespace apogee {
class Engine;
}

namespace apogee::web {

class WebAutoplay {
public:
    // Whether the page's address asks for it.
    static bool Requested();
    void BeforeStep(Engine& engine, float frameStep) { m_pilot.BeforeStep(engine, m_watch, frameStep); }
    void AfterStep(Engine& engine) { m_watch.Observe(engine); }

private:
    tools::RunWatch m_watch;
    tools::GreedyPilot m_pilot;
};

}  // namespace apogee::web
