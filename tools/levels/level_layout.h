#pragma once
// LevelLayout: a course described as the pieces a designer thinks in — rows and clusters of
// pick-ups, walls of chosen column heights, gears, bridges, dangerous ground — in course order,
// with the planet placed for a stack count. It turns into the plain level JSON the game loads
// (Levels/LevelN.json, as the hand-made ones) and back (any layout file read as pieces), says
// itself in one line, and names its sequence of piece kinds (two layouts with the same sequence
// feel the same).

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace apogee::tools {

struct LayoutPiece {
    // Twin: two lines at the lane's sides; Scatter: pick-ups in no shape of these (read from a file).
    enum class Kind { Line, Pair, Cluster, Zigzag, Twin, Scatter, Wall, Gear, Bridge, Ground };
    Kind kind = Kind::Line;
    float z = 0;                   // where it starts on the course
    float x = 0;                   // a line's or ground's lane position
    int count = 0;                 // pick-ups in a line, zigzag or scatter; pairs in twin lines
    std::array<int, 5> columns{};  // a wall's column heights at x = -2 .. 2
    float speed = 0;               // a gear's or bridge's
    float width = 1;               // a ground's x scale (1: the whole lane)
    float length = 1;              // a ground's z scale (1: 3 units)
};

struct LevelLayout {
    std::string name;   // "Level11"
    int stages = 3;     // the stack whose climb reaches the planet
    float planetY = 0;  // read from a file; 0: placed for `stages`
    std::vector<LayoutPiece> pieces;
};

// The height the nose of a stack of k touches at the top of its climb.
float TouchedBy(int stages);
// The planet's centre half-way between what stages - 1 and stages touch (its bottom there).
float PlanetCentreFor(int stages);

nlohmann::ordered_json LayoutJson(const LevelLayout& layout);
// Plain pretty-printed JSON: a value on one line when it fits in 100 columns, else one member or
// element a line, two spaces an indent; a newline at the end.
std::string PrettyJson(const nlohmann::ordered_json& value);
// The pieces of a level file (ordered by z); false with the reason for a file that is no layout.
bool ReadLayout(const nlohmann::json& level, LevelLayout& out, std::string& error);
// "gear; wall 2-1-0-1-2; a line of 5 at x 1.6; ..." in course order.
std::string DescribeLayout(const LevelLayout& layout);
// "GWLBZ..": one letter per piece kind in course order.
std::string PieceSequence(const LevelLayout& layout);
int PickupCount(const LevelLayout& layout);

}  // namespace apogee::tools
