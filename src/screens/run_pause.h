#pragma once
// RunPause: game time stands still while a panel that sits over a live run is open (settings,
// debug), so the rocket does not run on behind it; it resumes when the last such panel closes.
// Before the run has started (the touch guide still up) nothing is held: the rocket waits anyway.
// The panels' own animations run on real time meanwhile.

namespace apogee {

class RunPause {
public:
    // Holds the pause for one panel (`held` tracks that panel's share); no-op outside a run.
    static void Hold(bool& held);
    // Gives the panel's share back; the last one restores the time scale from before.
    static void Release(bool& held);
    // Whether the run has begun: the guide was shown and the first touch hid it.
    static bool RunStarted();
    static int Holders() { return s_holders; }

private:
    static inline int s_holders = 0;
    static inline float s_scaleBefore = 1;
};

}  // namespace apogee
