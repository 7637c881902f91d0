/*
 * Limits requests per name with buckets that are refilled only when Take looks at them, from the
 * time passed since the last look, so no timer is needed.
 */
#include "collector/rate_quota.h"

#include <algorithm>
#include <cmath>

namespace apogee {

bool RateQuota::Take(const std::string& name, Clock::time_point now) {
    if (m_perSecond <= 0) return true;
    auto it = m_buckets.find(name);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxNames) Forget(now);
        // Still full of names that are all busy: the newcomer shares one overflow bucket.
        const std::string key = m_buckets.size() >= m_maxNames ? std::string("\x01overflow") : name;
        // A new bucket starts full; if the overflow bucket exists already, emplace returns it
        // unchanged.
        it = m_buckets.emplace(key, Bucket{m_burst, now}).first;
    }
    Bucket& b = it->second;
    const double elapsed = std::chrono::duration<double>(now - b.updated).count();
    b.tokens = std::min(m_burst, b.tokens + std::max(0.0, elapsed) * m_perSecond);
    b.updated = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

int RateQuota::RetryAfterSeconds(const std::string& name) const {
    const auto it = m_buckets.find(name);
    if (it == m_buckets.end() || m_perSecond <= 0) return 1;
    // Uses the tokens as the last Take left them: 0.25 tokens at 0.5 per second is 1.5, rounded up
    // to 2.
    return std::max(1, static_cast<int>(std::ceil((1 - it->second.tokens) / m_perSecond)));
}

void RateQuota::Forget(Clock::time_point now) {
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.updated).count();
        // A full bucket equals a new one, so erasing it loses nothing.
        if (it->second.tokens + elapsed * m_perSecond >= m_burst)
            it = m_buckets.erase(it);
        else
            ++it;
    }
}

}  // namespace apogee
