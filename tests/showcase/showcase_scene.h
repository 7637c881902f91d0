#pragma once
// The renderer's showcase: a bright stretch of course with the rocket, pick-ups, walls, a gear,
// the launch pad, clouds, sky, fog and particles. The native and web programs show it until the
// game's own scenes take over; the image tests and the render benchmark build it too.

#include <string>

namespace apogee {

class Engine;

struct ShowcaseOptions {
    int extraObjects = 0;   // more pick-ups and blocks along the course (benchmarks)
    bool particles = true;  // smoke trail and confetti
    bool animate = true;    // spinning gear and pick-ups, moving rocket
    bool hud = true;        // the in-game UI: level, progress, money, buttons, a world label
};

class ShowcaseScene {
public:
    static constexpr const char* kName = "Showcase";
    // Builds the scene into `engine` now; returns the number of renderers made.
    static int Build(Engine& engine, const ShowcaseOptions& options = {});
    // Registers the scene under kName, built with `options` whenever it is loaded.
    static void Register(Engine& engine, const ShowcaseOptions& options = {});
};

}  // namespace apogee
