#pragma once
// RateQuota: a token bucket per name (a client address, a write key): each request takes one
// token, tokens come back at `perSecond` up to `burst`. Memory is bounded: past `maxNames`
// buckets, the ones that have refilled completely (their clients quiet) are forgotten first.
// Not thread-safe; the collector calls it from its one polling thread.

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace apogee {

class RateQuota {
public:
    using Clock = std::chrono::steady_clock;
    RateQuota(double perSecond, double burst, size_t maxNames = 100'000)
        : m_perSecond(perSecond), m_burst(burst), m_maxNames(maxNames) {}

    // True when `name` may make one more request now (a token is taken); false: over its quota.
    // A quota of 0 per second is no quota.
    bool Take(const std::string& name, Clock::time_point now = Clock::now());
    // Seconds until `name` has a token again (for Retry-After), at least 1.
    int RetryAfterSeconds(const std::string& name) const;

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    void Forget(Clock::time_point now);

    double m_perSecond;
    double m_burst;
    size_t m_maxNames;
    std::unordered_map<std::string, Bucket> m_buckets;
};

}  // namespace apogee
