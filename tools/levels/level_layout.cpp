/*
 * Converts a course between a list of pieces and the level JSON, and sums a piece list up as text.
 * On the way out LayoutJson expands pick-up pieces into single MiniRocket entries and turns each
 * other piece into one obstacle entry, and PrettyJson makes text of the result. On the way in
 * ReadLayout takes the obstacles one for one but pools the pick-ups, sorts them, cuts them at gaps
 * in z and lets PickupGroup name the shape of each run. The spacing constants and the grouping
 * rules depend on each other, so they have to change together.
 */
#include "levels/level_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace apogee::tools {
namespace {

using Json = nlohmann::ordered_json;
using Kind = LayoutPiece::Kind;

// Spacing of pick-ups along a line, and a zigzag's step and swing.
constexpr float kLineStep = 2.0f;
// This step and kLineStep must both stay below kGroupGap (3.0), or ReadLayout cuts a written
// zigzag or line into single pick-ups.
constexpr float kZigzagStep = 2.4f;
constexpr float kZigzagSwing = 1.6f;
// A cluster is a plus sign with arms this long, so it spans 1.8 in x and in z.
constexpr float kClusterArm = 0.9f;
constexpr float kPairX = 1.6f;
// PickupGroup accepts twin lines only within 0.05 of this offset; after a change here, files
// written earlier would no longer be read as Twin.
constexpr float kTwinLinesX = 1.8f;

// Two decimals, as a designer would type them.
double Round2(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// A whole number prints without a fraction ("8", not "8.0"), as in the hand-made files.
Json Num(float v) {
    // Rounding as a double drops the float's tail: 1.6f would otherwise print as
    // 1.600000023841858.
    const double r = Round2(v);
    // The 1e6 bound keeps the cast inside int's range; larger whole numbers stay doubles. A tiny
    // negative such as -0.004 rounds to -0.0 and comes out as a plain 0.
    if (r == std::floor(r) && std::fabs(r) < 1e6) return static_cast<int>(r);
    return r;
}

Json Position(float x, float y, float z) { return Json::array({Num(x), Num(y), Num(z)}); }

Json Pickup(float x, float z) {
    return Json{
        {"prefab", "Prefabs/MiniRocket"}, {"name", "MiniRocket"}, {"transform", {{"position", Position(x, 0, z)}}}};
}

// Appends to `out` and leaves what is there. Pair and Cluster have a fixed size and ignore
// `count`. Scatter and the obstacle kinds add nothing: a scatter piece holds only a number of
// pick-ups, not their places. PickupCount relies on that.
void AddPickups(const LayoutPiece& p, Json& out) {
    switch (p.kind) {
        case Kind::Line:
            // A line of 3 at z 10 stands at 10, 12 and 14; a count of 0 writes nothing.
            for (int i = 0; i < p.count; ++i) out.push_back(Pickup(p.x, p.z + kLineStep * static_cast<float>(i)));
            break;
        case Kind::Pair:
            out.push_back(Pickup(-kPairX, p.z));
            out.push_back(Pickup(kPairX, p.z));
            break;
        case Kind::Cluster:
            // The five go out in order of z, then x, which puts the centre third. PickupGroup
            // finds the centre by that place.
            out.push_back(Pickup(p.x, p.z));
            out.push_back(Pickup(p.x - kClusterArm, p.z + kClusterArm));
            out.push_back(Pickup(p.x, p.z + kClusterArm));
            out.push_back(Pickup(p.x + kClusterArm, p.z + kClusterArm));
            out.push_back(Pickup(p.x, p.z + 2 * kClusterArm));
            break;
        case Kind::Zigzag:
            for (int i = 0; i < p.count; ++i)
                out.push_back(Pickup((i % 2 ? kZigzagSwing : -kZigzagSwing) * (p.x < 0 ? -1.0f : 1.0f),
                                     p.z + kZigzagStep * static_cast<float>(i)));
            break;
        case Kind::Twin:
            // `count` is in pairs here: 3 gives six entries. Both of a pair share one z, which is
            // how PickupGroup tells twin lines from a zigzag.
            for (int i = 0; i < p.count; ++i) {
                out.push_back(Pickup(-kTwinLinesX, p.z + kLineStep * static_cast<float>(i)));
                out.push_back(Pickup(kTwinLinesX, p.z + kLineStep * static_cast<float>(i)));
            }
            break;
        default:
            break;
    }
}

// Expects a kind that IsPickupKind refuses, as anything but Wall, Gear and Bridge is written as
// dangerous ground. Only ground uses the piece's x; the others are placed at x 0.
Json Obstacle(const LayoutPiece& p) {
    switch (p.kind) {
        case Kind::Wall: {
            Json columns = Json::array();
            // All five heights are written, zeros too, because a height's place in the list is
            // what ties it to its column.
            for (const int c : p.columns) columns.push_back(c);
            return Json{{"prefab", "Prefabs/Wall"},
                        {"name", "Wall"},
                        {"transform", {{"position", Position(0, 0, p.z)}}},
                        {"components", Json::array({Json{{"type", "ObstacleWall"}, {"wallCountList", columns}}})}};
        }
        case Kind::Gear:
        case Kind::Bridge: {
            const bool gear = p.kind == Kind::Gear;
            return Json{
                {"prefab", gear ? "Prefabs/Gear" : "Prefabs/Bridge"},
                {"name", gear ? "Gear" : "Bridge"},
                {"transform", {{"position", Position(0, 0, p.z)}}},
                {"components",
                 Json::array({Json{{"type", gear ? "ObstacleGear" : "ObstacleBridge"}, {"Speed", Num(p.speed)}}})}};
        }
        default:
            return Json{
                {"prefab", "Prefabs/DangerGround"},
                {"name", "DangerGround"},
                {"transform",
                 {{"position", Position(p.x, 0, p.z)}, {"scale", Json::array({Num(p.width), 1, Num(p.length)})}}}};
    }
}

// Depends on the enum's order: Line to Scatter come first. A new pick-up kind has to be inserted
// before Scatter, or LayoutJson would send it to Obstacle.
bool IsPickupKind(Kind k) { return k <= Kind::Scatter; }

// The letters must stay distinct, or PieceSequence would give different layouts the same name.
// Ground is D, since G stands for Gear.
char Letter(Kind k) {
    switch (k) {
        case Kind::Line:
            return 'L';
        case Kind::Pair:
            return 'P';
        case Kind::Cluster:
            return 'C';
        case Kind::Zigzag:
            return 'Z';
        case Kind::Twin:
            return 'T';
        case Kind::Scatter:
            return 'S';
        case Kind::Wall:
            return 'W';
        case Kind::Gear:
            return 'G';
        case Kind::Bridge:
            return 'B';
        case Kind::Ground:
            return 'D';
    }
    return '?';
}

std::string Number(float v) {
    char text[32];
    // %g drops trailing zeros, so 1.60 reads "1.6" and 8.00 reads "8".
    std::snprintf(text, sizeof(text), "%g", Round2(v));
    return text;
}

// Recursive: the value is first laid out on one line, and only when that is too wide is it opened,
// with each child printed the same way two columns deeper. The caller has already written the
// padding and any key in front.
void Print(const Json& v, int indent, std::string& out) {
    const std::string flat = v.dump(-1, ' ', false);
    // The one-line form with ", " and ": " separators, as a person writes it.
    std::string spaced;
    {
        // Only separators outside strings get a space, so a comma or colon inside a name is
        // printed as it is.
        bool inString = false;
        for (size_t i = 0; i < flat.size(); ++i) {
            const char c = flat[i];
            spaced += c;
            if (c == '"' && (i == 0 || flat[i - 1] != '\\')) inString = !inString;
            if (!inString && (c == ',' || c == ':')) spaced += ' ';
        }
    }
    // Scalars and empty containers have nothing to open, so they stay on one line at any width. At
    // indent 4, a text of 96 characters still fits and one of 97 is broken up.
    if (!v.is_structured() || v.empty() || static_cast<int>(spaced.size()) + indent <= 100) {
        out += spaced;
        return;
    }
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    out += v.is_object() ? "{\n" : "[\n";
    size_t i = 0;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            // Dumping the key as a JSON value adds the quotes and escapes.
            out += pad + Json(it.key()).dump() + ": ";
            Print(it.value(), indent + 2, out);
            // JSON allows no comma after the last member. This loop advances `i` in its header,
            // while the array loop below does so inside the test.
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
    } else {
        for (const Json& e : v) {
            out += pad;
            Print(e, indent + 2, out);
            out += ++i < v.size() ? ",\n" : "\n";
        }
    }
    // No newline follows the bracket: the caller adds its own comma or line end, and PrettyJson
    // the last one.
    out += std::string(static_cast<size_t>(indent), ' ') + (v.is_object() ? "}" : "]");
}

// Reads one number of a position or scale; `axis` must be 0, 1 or 2 for x, y or z. A missing key,
// a list that has not exactly three entries or an entry that is no number gives the fallback.
float Get(const nlohmann::json& transform, const char* key, int axis, float fallback) {
    if (!transform.is_object() || !transform.contains(key)) return fallback;
    const auto& v = transform[key];
    return v.is_array() && v.size() == 3 && v[axis].is_number() ? v[axis].get<float>() : fallback;
}

// Pick-ups closer than this in z belong to one piece.
constexpr float kGroupGap = 3.0f;

// Needs at least one (x, z) pair, sorted by z and then x. The tests run from the strictest shape
// to the loosest and the first match wins: a zigzag of five must be caught before the test for
// five pick-ups makes it a cluster.
LayoutPiece PickupGroup(const std::vector<std::pair<float, float>>& xz) {
    LayoutPiece p;
    p.z = xz.front().second;
    p.count = static_cast<int>(xz.size());
    // `sameX` starts true, so a single pick-up becomes a line of 1.
    bool sameX = true, alternating = xz.size() >= 3;
    for (size_t i = 1; i < xz.size(); ++i) {
        // Each x is compared with the first one, not with its neighbour, so a slow drift cannot
        // pass for a straight line.
        sameX = sameX && std::fabs(xz[i].first - xz[0].first) < 0.05f;
        // The side is the sign of x, with 0 counted as left. The strict rise in z keeps twin lines
        // out: they also switch sides, but in steps of equal z.
        alternating = alternating && (xz[i].first > 0) != (xz[i - 1].first > 0) && xz[i].second > xz[i - 1].second;
    }
    p.x = xz.front().first;
    if (sameX) {
        p.kind = Kind::Line;
    } else if (xz.size() == 2 && std::fabs(xz[0].second - xz[1].second) < 0.05f) {
        p.kind = Kind::Pair;
    } else if (alternating) {
        p.kind = Kind::Zigzag;
    } else if (xz.size() == 5) {
        p.kind = Kind::Cluster;
        // Sorted, a cluster is the near tip, then left, centre and right at one z, then the far
        // tip, so index 2 is the centre.
        p.x = xz[2].first;
    } else {
        p.kind = Kind::Scatter;
        // An even size also keeps `i + 1` in range in the loop below.
        bool twin = xz.size() % 2 == 0;
        for (size_t i = 0; twin && i < xz.size(); i += 2)
            twin = std::fabs(xz[i].second - xz[i + 1].second) < 0.05f && std::fabs(xz[i].first + kTwinLinesX) < 0.05f &&
                   std::fabs(xz[i + 1].first - kTwinLinesX) < 0.05f;
        if (twin) {
            p.kind = Kind::Twin;
            // Back to pairs: six pick-ups at -1.8 and 1.8 make a Twin with a count of 3, as
            // AddPickups expects.
            p.count /= 2;
        }
    }
    return p;
}

}  // namespace

// Grows faster than linearly with the stages: about 49.76 for 1, 64.58 for 2 and 81.70 for 3.
float TouchedBy(int stages) {
    const float k = static_cast<float>(stages);
    return 0.1f + 36.0f + 10.56f * k + 1.152f * k * k + 1.15f + 0.8f * k;
}

// For 3 stages this is (64.578 + 81.698) / 2 + 4 = 77.138. It rises with each stage, which the
// search at the end of ReadLayout needs.
float PlanetCentreFor(int stages) { return 0.5f * (TouchedBy(stages - 1) + TouchedBy(stages)) + 4.0f; }

// Only the name, the two lists and the planet's height depend on the layout; the track, the target
// and the stop marker have fixed places.
Json LayoutJson(const LevelLayout& layout) {
    Json pickups = Json::array();
    Json obstacles = Json::array();
    for (const LayoutPiece& p : layout.pieces) {
        if (IsPickupKind(p.kind))
            AddPickups(p, pickups);
        else
            obstacles.push_back(Obstacle(p));
    }
    // A height read from a file wins over `stages`; zero or less means it is worked out.
    const float planetY = layout.planetY > 0 ? layout.planetY : PlanetCentreFor(layout.stages);
    Json course =
        Json{{"name", "Course"},
             {"children",
              Json::array({Json{
                  {"prefab", "Levels/Parts/Track"},
                  {"transform", {{"position", Json::array({0, 0, 52.75})}, {"scale", Json::array({1, 1, 117.5})}}}}})}};
    return Json{{"name", layout.name},
                {"active", false},
                {"children", Json::array({course, Json{{"name", "PickUps"}, {"children", pickups}},
                                          Json{{"name", "Obstacles"}, {"children", obstacles}},
                                          Json{{"prefab", "Prefabs/Target"},
                                               {"name", "Target"},
                                               {"transform", {{"position", Json::array({0, 0, 100})}}}},
                                          Json{{"prefab", "Prefabs/StopMarker"},
                                               {"name", "StopMarker"},
                                               {"transform", {{"position", Json::array({0, 0, 109})}}}},
                                          Json{{"prefab", "Prefabs/Planet"},
                                               {"name", "Planet"},
                                               {"transform", {{"position", Position(0, planetY, 105.5f)}}}}})}};
}

std::string PrettyJson(const Json& value) {
    std::string out;
    Print(value, 0, out);
    return out + "\n";
}

// `out` is reset first, so after a failure it holds an empty layout. `error` is written only on
// failure.
bool ReadLayout(const nlohmann::json& level, LevelLayout& out, std::string& error) {
    out = LevelLayout{};
    if (!level.is_object() || !level.contains("children") || !level["children"].is_array()) {
        error = "no \"children\" list at the top";
        return false;
    }
    out.name = level.value("name", "");
    std::vector<std::pair<float, float>> pickups;
    for (const auto& group : level["children"]) {
        const std::string name = group.value("name", "");
        // This comes before the check for children because LayoutJson writes the planet without
        // any; after that check its height would be missed.
        if (name == "Planet") out.planetY = Get(group.value("transform", nlohmann::json{}), "position", 1, 0);
        if (!group.contains("children") || !group["children"].is_array()) continue;
        for (const auto& o : group["children"]) {
            // Pieces are known by their prefab, not by the name of the group they are in.
            const std::string prefab = o.value("prefab", "");
            const nlohmann::json t = o.value("transform", nlohmann::json{});
            const float x = Get(t, "position", 0, 0), z = Get(t, "position", 2, 0);
            LayoutPiece p;
            p.z = z;
            p.x = x;
            if (prefab == "Prefabs/MiniRocket") {
                // A pick-up's shape shows only beside its neighbours, so those of all groups are
                // gathered and sorted out after the loop.
                pickups.emplace_back(x, z);
                continue;
            }
            const nlohmann::json components = o.value("components", nlohmann::json::array());
            // An empty object stands in for a missing component, so the lookups below fall back to
            // their defaults.
            const nlohmann::json first = components.empty() ? nlohmann::json::object() : components[0];
            if (prefab == "Prefabs/Wall") {
                p.kind = Kind::Wall;
                const nlohmann::json columns = first.value("wallCountList", nlohmann::json::array());
                // Entries after the fifth are ignored; missing ones keep the height 0.
                for (size_t i = 0; i < 5 && i < columns.size(); ++i)
                    p.columns[i] = columns[i].is_number_integer() ? columns[i].get<int>() : 0;
            } else if (prefab == "Prefabs/Gear" || prefab == "Prefabs/Bridge") {
                p.kind = prefab == "Prefabs/Gear" ? Kind::Gear : Kind::Bridge;
                p.speed = first.value("Speed", 0.0f);
            } else if (prefab == "Prefabs/DangerGround") {
                p.kind = Kind::Ground;
                p.width = Get(t, "scale", 0, 1);
                p.length = Get(t, "scale", 2, 1);
            } else {
                // Any other prefab, such as the track that LayoutJson writes, is no piece.
                continue;
            }
            out.pieces.push_back(p);
        }
    }
    // PickupGroup needs the order by x within one z to find a cluster's centre and the left and
    // right of twin lines.
    std::sort(pickups.begin(), pickups.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    for (size_t i = 0; i < pickups.size();) {
        // The gap is measured from the previous pick-up, not from the first, so a long line stays
        // whole. With z at 10, 12, 14 and 20 the first three form one group and the last its own.
        size_t j = i + 1;
        while (j < pickups.size() && pickups[j].second - pickups[j - 1].second < kGroupGap) ++j;
        out.pieces.push_back(
            PickupGroup({pickups.begin() + static_cast<long>(i), pickups.begin() + static_cast<long>(j)}));
        i = j;
    }
    // Stable, so at equal z the obstacles, added first, stay ahead of the pick-ups.
    std::stable_sort(out.pieces.begin(), out.pieces.end(),
                     [](const LayoutPiece& a, const LayoutPiece& b) { return a.z < b.z; });
    // The planet's centre says the stack it was placed for.
    out.stages = 1;
    while (out.stages < 10 && PlanetCentreFor(out.stages + 1) <= out.planetY + 0.5f) ++out.stages;
    // For a planet at 77.14 the loop ends at 3: the centre for 3 (77.138) is within the 0.5 of
    // slack, the one for 4 (95.41) is not. Without a planet height it stays at 1.
    return true;
}

// Keeps the order of `pieces` and does not sort them, so a layout built by hand must already be in
// course order.
std::string DescribeLayout(const LevelLayout& layout) {
    std::string out;
    for (const LayoutPiece& p : layout.pieces) {
        std::string s;
        switch (p.kind) {
            case Kind::Line:
                s = p.count == 1 ? "a pick-up at x " + Number(p.x)
                                 : "a line of " + std::to_string(p.count) + " at x " + Number(p.x);
                break;
            case Kind::Pair:
                s = "a pair";
                break;
            case Kind::Cluster:
                s = "a cluster at x " + Number(p.x);
                break;
            case Kind::Zigzag:
                s = "a zigzag of " + std::to_string(p.count);
                break;
            case Kind::Twin:
                s = "two side lines of " + std::to_string(p.count);
                break;
            case Kind::Scatter:
                s = std::to_string(p.count) + " pick-ups";
                break;
            case Kind::Wall:
                s = "wall ";
                for (size_t i = 0; i < p.columns.size(); ++i) {
                    if (i) s += '-';
                    s += std::to_string(p.columns[i]);
                }
                break;
            case Kind::Gear:
                s = "gear (speed " + Number(p.speed) + ")";
                break;
            case Kind::Bridge:
                s = "bridge (speed " + Number(p.speed) + ")";
                break;
            case Kind::Ground:
                // The margin below 1 lets a rounded width still count as the whole lane, where x
                // is not worth naming.
                s = p.width >= 0.99f ? "dangerous ground across the lane" : "dangerous ground at x " + Number(p.x);
                break;
        }
        if (!out.empty()) out += "; ";
        out += s;
    }
    return out;
}

// Counts, places and speeds leave no trace: a line of 3 and a line of 8 are both "L".
std::string PieceSequence(const LevelLayout& layout) {
    std::string s;
    for (const LayoutPiece& p : layout.pieces) s += Letter(p.kind);
    return s;
}

// Expands the pieces with the same code as LayoutJson, so the two cannot disagree about a shape's
// size. Scatter expands to nothing, so its own count is added.
int PickupCount(const LevelLayout& layout) {
    Json pickups = Json::array();
    int scattered = 0;
    for (const LayoutPiece& p : layout.pieces) {
        AddPickups(p, pickups);
        if (p.kind == Kind::Scatter) scattered += p.count;
    }
    return static_cast<int>(pickups.size()) + scattered;
}

}  // namespace apogee::tools
