#pragma once
// Small services the platform provides to the game: haptic taps and the system browser.
// The headless defaults record what was asked so tests can read it.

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

}  // namespace apogee
