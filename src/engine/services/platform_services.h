#pragma once
// Small services the platform provides to the game: haptic taps, the system browser and the
// analytics transport. The headless defaults record what was asked so tests can read it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace apogee {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Prepare() {}
    virtual void Release() {}
    virtual void LightImpact() = 0;
};

// Counts taps; the headless and native default (desktops have no vibration motor).
class CountingHaptics final : public Haptics {
public:
    void Prepare() override { ++prepared; }
    void Release() override { ++released; }
    void LightImpact() override { ++lightImpacts; }
    int prepared = 0;
    int released = 0;
    int lightImpacts = 0;
};

class Browser {
public:
    virtual ~Browser() = default;
    // Opens an http(s) page in the system browser. Other schemes are refused (false).
    virtual bool OpenUrl(std::string_view url) = 0;
    static bool IsWebUrl(std::string_view url) {
        return url.substr(0, 8) == "https://" || url.substr(0, 7) == "http://";
    }
};

// Records the pages asked for; the headless default.
class RecordingBrowser final : public Browser {
public:
    bool OpenUrl(std::string_view url) override {
        if (!IsWebUrl(url)) return false;
        opened.emplace_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// One analytics report as the game's SDK adapters make it. The transport adds what every record
// carries (session id, sequence number, client time, build, platform); no personal data.
struct AnalyticsReport {
    std::string sdk;    // adapter: "app", "progression" or "level"
    std::string event;  // e.g. "level_start"
    std::string level;  // level as text, empty for app events
    int attempt = 0;
    int64_t playMs = 0;  // a level's play time, first touch to finish, on its complete or fail
};

class Analytics {
public:
    virtual ~Analytics() = default;
    // Accepts one report; never blocks on the network.
    virtual void Report(const AnalyticsReport& report) = 0;
    // The game is pausing, hiding or quitting: send what waits now (best effort).
    virtual void Flush() {}
};

// Keeps every report in order; the headless default.
class RecordingAnalytics final : public Analytics {
public:
    void Report(const AnalyticsReport& report) override { reports.push_back(report); }
    std::vector<AnalyticsReport> reports;
};

}  // namespace apogee
