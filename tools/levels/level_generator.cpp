#include "levels/level_generator.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "session/level_check.h"
#include "session/level_rules.h"

namespace apogee::tools {
namespace {

using Kind = LayoutPiece::Kind;

// splitmix64: small, fast and the same everywhere.
class Dice {
public:
    explicit Dice(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    float Real(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
    }
    bool Chance(float p) { return Real(0, 1) < p; }
    template <class T, size_t N>
    T Pick(const T (&options)[N]) {
        return options[Next() % N];
    }

private:
    uint64_t m_state;
};

constexpr float kCourseStart = 8.0f;
constexpr float kFirstBeat = 20.0f;
constexpr float kLastBeat = 88.0f;

// A reward of about `count` pick-ups that a line through lane x takes, no longer than `room` in z;
// returns what it takes.
int Reward(Dice& dice, float z, float x, int count, float room, std::vector<LayoutPiece>& out) {
    const int fits = std::max(1, static_cast<int>(room / 2.0f) + 1);  // pick-ups 2 apart
    count = std::min(count, fits);
    LayoutPiece p;
    p.z = z;
    p.x = x;
    const int roll = dice.Int(0, 9);
    if (count >= 5 && roll < 2) {
        p.kind = Kind::Cluster;
        p.x = std::clamp(x, -1.1f, 1.1f);
        p.count = 5;
    } else if (count >= 4 && roll < 4 && room >= 2.4f * 3) {
        p.kind = Kind::Zigzag;
        p.count = std::min({count, 6, static_cast<int>(room / 2.4f) + 1});
        p.x = x < 0 ? -1.0f : 1.0f;
    } else if (count >= 2 && count <= 4 && roll < 5) {
        p.kind = Kind::Twin;
        p.count = count;
    } else if (count == 1 && roll < 5) {
        p.kind = Kind::Pair;
        p.count = 1;
    } else {
        p.kind = Kind::Line;
        p.count = std::min(count, 7);
    }
    out.push_back(p);
    return p.count;
}

LayoutPiece Hazard(Dice& dice, float z, float d, Kind previous) {
    LayoutPiece p;
    p.z = z;
    const float wall = 0.42f, gear = 0.2f + 0.1f * d, bridge = d > 0.3f ? 0.1f + 0.2f * d : 0.0f;
    float roll = dice.Real(0, wall + gear + bridge + 0.2f);
    if (previous == Kind::Bridge && roll >= wall + gear && roll < wall + gear + bridge) roll = 0;  // no two in a row
    if (roll < wall) {
        p.kind = Kind::Wall;
        const int gap = dice.Int(0, 4);
        const int base = std::min(5, 1 + static_cast<int>(std::lround(3.0f * d)) + dice.Int(0, 1));
        for (int i = 0; i < 5; ++i) p.columns[static_cast<size_t>(i)] = std::clamp(base + dice.Int(-1, 1), 1, 5);
        p.columns[static_cast<size_t>(gap)] = d > 0.5f ? dice.Int(0, 1) : 0;
    } else if (roll < wall + gear) {
        p.kind = Kind::Gear;
        p.speed = 2.0f + 1.4f * d + dice.Real(0, 0.4f);
    } else if (roll < wall + gear + bridge) {
        p.kind = Kind::Bridge;
        p.speed = 2.2f + 1.2f * d + dice.Real(0, 0.4f);
    } else {
        p.kind = Kind::Ground;
        if (dice.Chance(0.2f + 0.3f * d)) {
            p.width = 1;
            p.length = dice.Real(1.0f, 1.67f);
        } else {
            const float lanes[] = {-1.3f, 0.0f, 1.3f};
            p.x = dice.Pick(lanes);
            p.width = dice.Real(0.55f, 0.8f);
            p.length = dice.Real(1.0f, 2.0f);
        }
    }
    return p;
}

// The level rules one level can meet alone, and a line the greedy pilot finds (the check of the
// layout then needs no search); false with the reason.
bool Acceptable(const LevelReport& r, std::string& why) {
    if (!r.checked)
        why = "not checked: " + r.error;
    else if (r.problems > 0)
        why = "the game wrote " + r.firstProblem;
    else if (r.bestEnd != RunEnd::Landed)
        why = "the best line does not land";
    else if (r.bestStages < MarginStages(r.stagesToLand, r.stackCap))
        why = "the best line lands without a margin";
    else if (std::string_view(r.bot) != "greedy")
        why = "only the planner's search wins it";
    else if (r.searchedStages != r.bestStages || r.replayDiffers)
        why = "the best line played again ends otherwise";
    else if (r.straightEnd == RunEnd::Landed)
        why = "a straight run lands";
    else if (r.Survivors() > 0 && 2 * r.SurvivorsLanded() > r.Survivors())
        why = "most runs that get through land";
    else
        return true;
    return false;
}

}  // namespace

LevelLayout ComposeLayout(uint32_t seed, int target, int stages, const std::string& name) {
    Dice dice(0xA90EE5ull * 1000003ull + seed);
    const float d = std::clamp(static_cast<float>(target) / 100.0f, 0.0f, 1.0f);
    LevelLayout layout;
    layout.name = name;
    layout.stages = stages > 0 ? std::clamp(stages, 2, 10) : std::clamp(3 + static_cast<int>(std::lround(6 * d)), 3, 9);
    const int hazards = 2 + static_cast<int>(std::lround(5 * d)) + dice.Int(0, 1);
    const float beat = (kLastBeat - kFirstBeat) / static_cast<float>(hazards);
    std::vector<LayoutPiece> hazardList;
    Kind previous = Kind::Line;
    // What the intended line loses: the cheapest column of each wall, a stage at each gear, and
    // the dangerous ground that covers the whole lane.
    int losses = 0;
    for (int i = 0; i < hazards; ++i) {
        const LayoutPiece h = Hazard(dice, kFirstBeat + beat * static_cast<float>(i), d, previous);
        previous = h.kind;
        if (h.kind == Kind::Wall) losses += *std::min_element(h.columns.begin(), h.columns.end());
        if (h.kind == Kind::Gear) losses += 1;
        if (h.kind == Kind::Ground && h.width >= 0.99f) losses += 2;
        hazardList.push_back(h);
    }
    // The pick-ups on the intended line: what the planet needs, one more for the margin, the
    // losses and a little slack; shared out over an opening and the rewards after the hazards.
    int budget = layout.stages + 1 + losses + dice.Int(1, 2) - 1;  // the rocket starts with one stage
    LayoutPiece opening;
    opening.kind = Kind::Line;
    opening.z = kCourseStart;
    opening.count = std::min(budget, dice.Int(2, 3));
    budget -= opening.count;
    layout.pieces.push_back(opening);
    for (int i = 0; i < hazards; ++i) {
        const LayoutPiece& h = hazardList[static_cast<size_t>(i)];
        layout.pieces.push_back(h);
        const int left = hazards - i;
        const int share = std::max(1, (budget + left - 1) / left + dice.Int(-1, 1));
        if (budget <= 0) continue;
        // The reward's lane: behind a wall's cheapest column or (a trade) its tallest, beside a
        // partial dangerous ground, else anywhere but the middle (a straight run must work for it).
        float x = dice.Chance(0.5f) ? -1.8f : 1.8f;
        if (h.kind == Kind::Wall) {
            const bool trade = dice.Chance(0.3f);
            int column = trade ? 0 : 4;
            for (int c = 0; c < 5; ++c) {
                const int v = h.columns[static_cast<size_t>(c)], best = h.columns[static_cast<size_t>(column)];
                if (trade ? v > best : v < best) column = c;
            }
            x = static_cast<float>(column - 2);
        } else if (h.kind == Kind::Ground && h.width < 0.99f) {
            x = h.x <= 0 ? 1.8f : -1.8f;
        }
        // Up to 2 units before the next hazard.
        budget -= Reward(dice, h.z + 3.5f, x, std::min(share, budget), beat - 5.5f, layout.pieces);
    }
    return layout;
}

GenerateResult GenerateLevel(const GenerateDef& def) {
    GenerateResult result;
    // A copy of the assets whose first layout is the candidate.
    char pattern[] = "/tmp/apogee-generate-XXXXXX";
    if (!mkdtemp(pattern)) {
        result.error = "cannot make a temporary folder";
        return result;
    }
    const std::filesystem::path folder = pattern;
    std::error_code ec;
    std::filesystem::copy(def.assetRoot, folder, std::filesystem::copy_options::recursive, ec);
    if (ec) {
        result.error = "cannot copy the assets folder " + def.assetRoot + ": " + ec.message();
        std::filesystem::remove_all(folder, ec);
        return result;
    }
    CheckDef check;
    check.assetRoot = folder.string();
    check.randomRuns = def.randomRuns;
    check.starts = 2;
    // The random runs keep the check's own seed (check-levels'), so the share measured here is
    // the one the check of the shipped levels sees.
    int bestDistance = 1 << 30;
    std::string nearest;
    uint32_t sub = 0;
    for (int attempt = 0; attempt < def.tries; ++attempt) {
        LevelLayout layout;
        // A candidate whose sequence of pieces another layout has is composed again.
        for (int again = 0; again < 50; ++again) {
            layout = ComposeLayout(def.seed * 7919u + sub++, def.target, def.stages, def.name);
            if (!def.avoid.count(PieceSequence(layout))) break;
        }
        if (def.avoid.count(PieceSequence(layout))) continue;
        // Under its own name: the check seeds its random runs by the layout's name.
        std::ofstream(folder / "Levels/Level1.json", std::ios::trunc) << PrettyJson(LayoutJson(layout));
        const LevelReport r = CheckOneLevel(check, 1, 1, 1);
        ++result.tried;
        std::string why;
        const bool acceptable = Acceptable(r, why);
        if (def.verbose)
            std::fprintf(
                stderr, "candidate %d %s: %d%% break up, best %d (%s, needs %d), straight %s, %d of %d landing%s%s\n",
                attempt + 1, PieceSequence(layout).c_str(), r.RandomFailPercent(), r.bestStages, r.bot, r.stagesToLand,
                RunEndName(r.straightEnd), r.SurvivorsLanded(), r.Survivors(), acceptable ? "" : ": ", why.c_str());
        if (!acceptable) {
            nearest = "candidate " + std::to_string(attempt + 1) + ": " + why;
            continue;
        }
        const int distance = std::abs(r.RandomFailPercent() - def.target);
        if (distance < bestDistance) {
            bestDistance = distance;
            result.ok = true;
            result.layout = layout;
            result.failPercent = r.RandomFailPercent();
            result.bestStages = r.bestStages;
        }
        if (distance <= def.tolerance) break;
    }
    std::filesystem::remove_all(folder, ec);
    if (!result.ok) {
        result.error =
            "none of " + std::to_string(result.tried) + " candidates met the level rules (the last, " + nearest + ")";
        return result;
    }
    result.description = DescribeLayout(result.layout);
    return result;
}

}  // namespace apogee::tools
