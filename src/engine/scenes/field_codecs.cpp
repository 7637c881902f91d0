/*
 * Checks a JSON value's kind, converts it and writes the result through an out parameter. A value
 * of the wrong kind is reported through FieldReader::Fail, with Describe wording what was found.
 * Integers and numbers are read in wide types, int64_t and double, and the codecs narrow them
 * afterwards. Nothing is kept between calls.
 */
#include "engine/scenes/field_codecs.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/scenes/html_color.h"

namespace apogee::field_json {

bool IsArray(const Json& j) { return j.is_array(); }

// The library's own size() is 1 for a number or string, hence the explicit 0.
size_t Size(const Json& j) { return j.is_array() ? j.size() : 0; }

// The index is not checked here: callers first make sure that j is an array and index is below
// Size(j).
const Json& At(const Json& j, size_t index) { return j[index]; }

std::string Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::array:
            return "an array of " + std::to_string(j.size());
        case Json::value_t::object:
            return "an object";
        case Json::value_t::string: {
            const std::string& s = j.get_ref<const std::string&>();
            // Counted in bytes, not characters. If a two-byte character sits at bytes 39 and 40,
            // s[40] is a continuation byte, so the cut steps back to 39 and drops the character
            // whole.
            constexpr size_t kShown = 40;
            if (s.size() <= kShown) return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
            // Cut at a character boundary: never inside a multi-byte UTF-8 sequence.
            size_t cut = kShown;
            while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
            // The file's own bytes may not be UTF-8 at all: those are shown as U+FFFD.
            return Json(s.substr(0, cut) + "...").dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        default:
            return j.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

// %g keeps six significant digits, so 100000 prints in full but 1000000 prints as 1e+06.
std::string RangeText(double min, double max, bool hasMin) {
    char text[64];
    if (hasMin)
        std::snprintf(text, sizeof text, "%g to %g", min, max);
    else
        std::snprintf(text, sizeof text, "at most %g", max);
    return text;
}

bool ReadBool(const Json& j, bool& out, FieldReader& r) {
    if (!j.is_boolean()) return r.Fail("expected true or false, got " + Describe(j));
    out = j.get<bool>();
    return true;
}

bool ReadInteger(const Json& j, int64_t& out, FieldReader& r) {
    // Must come before the is_number_integer test, which is true for unsigned values too:
    // 9223372036854775808 would then skip the limit check and not fit int64_t.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return r.Fail("integer " + j.dump() + " is out of range for this field");
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Whole-valued floats pass, so 3.0 reads as 3 and 3.5 is refused. The bound lies just
        // under 2^53, up to which a double holds every integer exactly, and keeps the cast in
        // range.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15) {
            out = static_cast<int64_t>(d);
            return true;
        }
    }
    return r.Fail("expected an integer, got " + Describe(j));
}

bool ReadNumber(const Json& j, double& out, FieldReader& r) {
    if (!j.is_number()) return r.Fail("expected a number, got " + Describe(j));
    out = j.get<double>();
    return true;
}

bool ReadString(const Json& j, std::string& out, FieldReader& r) {
    if (!j.is_string()) return r.Fail("expected a string, got " + Describe(j));
    out = j.get<std::string>();
    return true;
}

// On failure, elements before the bad one are already written to out, so FloatArrayCodec reads
// into a local array first.
bool ReadFloats(const Json& j, float* out, size_t count, FieldReader& r) {
    const std::string want = "expected an array of " + std::to_string(count) + " numbers, got ";
    if (!j.is_array() || j.size() != count) return r.Fail(want + Describe(j));
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return r.Fail(want + "[" + std::to_string(i) + "] = " + Describe(j[i]));
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ReadColor(const Json& j, Color& out, FieldReader& r) {
    if (j.is_string()) {
        if (TryParseHtmlColor(j.get_ref<const std::string&>(), out)) return true;
        return r.Fail("expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]), got " + Describe(j));
    }
    const bool arrayOk = j.is_array() && (j.size() == 3 || j.size() == 4);
    if (arrayOk)
        for (const Json& v : j)
            if (!v.is_number()) return r.Fail("expected colour channels as numbers, got " + Describe(v));
    if (!arrayOk) return r.Fail("expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]), got " + Describe(j));
    // Three channels give an opaque colour: [1, 0.5, 0] gets alpha 1. Channels are not clamped
    // here.
    out = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f);
    return true;
}

bool ReadEnum(const Json& j, const std::vector<EnumEntry>& names, int64_t& out, FieldReader& r) {
    if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        for (const EnumEntry& e : names)
            if (e.name == text) {
                out = e.value;
                return true;
            }
        if (names.empty()) return r.Fail("expected an integer (this enum has no names), got " + Describe(j));
        std::string known;
        for (const EnumEntry& e : names) known += (known.empty() ? "" : ", ") + e.name;
        return r.Fail("unknown value " + Describe(j) + " (values: " + known + ")");
    }
    // Numbers are not looked up in the name table, and 2.0 is accepted as 2.
    if (j.is_number()) return ReadInteger(j, out, r);
    return r.Fail(std::string(names.empty() ? "expected an integer" : "expected a name or an integer") + ", got " +
                  Describe(j));
}

}  // namespace apogee::field_json
