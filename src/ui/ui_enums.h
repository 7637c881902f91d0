#pragma once
// The UI framework's vocabulary. UIFormShowMode and UIFormLucenyType are kept for completeness;
// nothing reads them.

#include <cstdint>

namespace apogee {

enum class UIShowType : int32_t { Normal = 0, Fixed = 1, PopUp = 2 };
enum class UIStatus : int32_t { None = 0, Show = 1, Hide = 2 };
enum class UIFormShowMode : int32_t { Normal = 0, ReverseChange = 1, HideOther = 2 };
enum class UIFormLucenyType : int32_t { Lucency = 0, Translucence = 1, ImPenetrable = 2, Pentrate = 3 };

}  // namespace apogee
