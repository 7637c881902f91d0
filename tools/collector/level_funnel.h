#pragma once
// LevelFunnel: the collector's report, per level: how many attempts started, completed, failed
// and were retried, and the completion rate (completions over starts), from the level SDK's
// records. Levels in numeric order; records without a level (game start, app events) are left out.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics_record.h"

namespace apogee {

struct LevelFunnelRow {
    std::string level;
    int64_t starts = 0;
    int64_t completions = 0;
    int64_t fails = 0;
    int64_t retries = 0;
    // Completions over starts in percent; negative when there were no starts.
    double CompletionRate() const { return starts > 0 ? 100.0 * static_cast<double>(completions) / starts : -1; }
};

// Text for a terminal: control bytes (and the backslash) as \xNN, so a stored field cannot move
// the cursor, clear the screen or retitle the window of whoever reads the report.
std::string EscapeForTerminal(std::string_view text);

class LevelFunnel {
public:
    static std::vector<LevelFunnelRow> Build(const std::vector<AnalyticsRecord>& records);
    // The table a designer reads, one line per level under a header line.
    static std::string Format(const std::vector<LevelFunnelRow>& rows);
};

}  // namespace apogee
