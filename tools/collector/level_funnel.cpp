/*
 * Condenses analytics records into one row of counters per level and prints the rows as a
 * fixed-width text table. Build filters and counts the records, then sorts the rows with
 * LevelBefore; Format prints them in the order given, passing level names through
 * EscapeForTerminal. Nothing is kept between calls.
 */
#include "collector/level_funnel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace apogee {
namespace {

// All digits, at most 18 (the store's SQL orders by the same rule).
bool IsLevelNumber(const std::string& level) {
    // Any 18-digit number fits a long long, so strtoll below cannot overflow.
    if (level.empty() || level.size() > 18) return false;
    for (const char c : level)
        if (c < '0' || c > '9') return false;
    return true;
}

// Numbers first, by value; then any other text, bytewise.
bool LevelBefore(const std::string& a, const std::string& b) {
    const bool numA = IsLevelNumber(a);
    const bool numB = IsLevelNumber(b);
    if (numA != numB) return numA;
    if (numA) {
        const long long na = std::strtoll(a.c_str(), nullptr, 10);
        const long long nb = std::strtoll(b.c_str(), nullptr, 10);
        // Equal values with different spellings, such as "07" and "7", fall through to the byte
        // comparison, so distinct levels always have a fixed order. Overall "2" comes before "10",
        // and "10" before "boss".
        if (na != nb) return na < nb;
    }
    return a < b;
}

}  // namespace

std::string EscapeForTerminal(std::string_view text) {
    std::string out;
    char hex[8];
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Escaping the backslash too keeps the output unambiguous: an escape byte prints as \x1b,
        // while a typed backslash prints as \x5c. Bytes above 0x7f pass unchanged.
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            std::snprintf(hex, sizeof(hex), "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<LevelFunnelRow> LevelFunnel::Build(const std::vector<AnalyticsRecord>& records) {
    std::map<std::string, LevelFunnelRow> byLevel;
    for (const AnalyticsRecord& r : records) {
        if (r.sdk != "level" || r.level.empty()) continue;
        int64_t LevelFunnelRow::*counter = nullptr;
        if (r.event == "level_start") counter = &LevelFunnelRow::starts;
        if (r.event == "level_complete") counter = &LevelFunnelRow::completions;
        if (r.event == "level_fail") counter = &LevelFunnelRow::fails;
        if (r.event == "level_restart") counter = &LevelFunnelRow::retries;
        // Must come before the map lookup, which would otherwise create an all-zero row for a
        // level with only other events.
        if (!counter) continue;
        LevelFunnelRow& row = byLevel[r.level];
        row.level = r.level;
        ++(row.*counter);
    }
    std::vector<LevelFunnelRow> rows;
    for (auto& [level, row] : byLevel) rows.push_back(row);
    // The map yields byte order, where "10" precedes "2", so the rows are sorted again.
    std::sort(rows.begin(), rows.end(),
              [](const LevelFunnelRow& a, const LevelFunnelRow& b) { return LevelBefore(a.level, b.level); });
    return rows;
}

std::string LevelFunnel::Format(const std::vector<LevelFunnelRow>& rows) {
    std::string out = "level     starts  completions    fails  retries  completion rate\n";
    char line[160];
    for (const LevelFunnelRow& r : rows) {
        char rate[16] = "-";
        if (r.CompletionRate() >= 0) std::snprintf(rate, sizeof(rate), "%.1f%%", r.CompletionRate());
        // The name is escaped first, then cut or padded to eight characters, which keeps the
        // columns under the header.
        std::snprintf(line, sizeof(line), "%-8.8s %7lld %12lld %8lld %8lld %16s\n", EscapeForTerminal(r.level).c_str(),
                      static_cast<long long>(r.starts), static_cast<long long>(r.completions),
                      static_cast<long long>(r.fails), static_cast<long long>(r.retries), rate);
        out += line;
    }
    if (rows.empty()) out += "(no level records yet)\n";
    return out;
}

}  // namespace apogee
