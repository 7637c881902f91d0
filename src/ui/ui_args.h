#pragma once
// UIArgs: the argument array handed to UI elements. Either absent, or an ordered list of
// integers, floats and flags read by position:
//   UIManager::Instance()->ShowUI(UIConfig::HomePanel, UIArgs::Of({level, money}));
//   int level = args.GetInt(0);
// Reading a position the caller did not pass, or a value of another kind, is a caller error:
// it writes one error line naming the position and what was there, and yields 0 / false.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace apogee {

class UIArg {
public:
    enum class Kind : uint8_t { Int, Float, Bool };
    UIArg(int v) : m_kind(Kind::Int), m_int(v) {}
    UIArg(float v) : m_kind(Kind::Float), m_float(v) {}
    UIArg(bool v) : m_kind(Kind::Bool), m_bool(v) {}
    Kind GetKind() const { return m_kind; }
    int AsInt() const { return m_int; }
    float AsFloat() const { return m_float; }
    bool AsBool() const { return m_bool; }

private:
    Kind m_kind;
    union {
        int m_int;
        float m_float;
        bool m_bool;
    };
};

class UIArgs {
public:
    // Absent (no array at all).
    UIArgs() = default;
    static UIArgs None() { return {}; }
    static UIArgs Empty() { return UIArgs(std::vector<UIArg>{}); }
    static UIArgs Of(std::initializer_list<UIArg> values) { return UIArgs(std::vector<UIArg>(values)); }

    bool IsAbsent() const { return !m_present; }
    int Count() const { return static_cast<int>(m_values.size()); }
    bool Has(int index, UIArg::Kind kind) const;

    int GetInt(int index) const;
    float GetFloat(int index) const;
    bool GetBool(int index) const;

    // Replaces the value at an existing position, keeping the array: a sender that reports a
    // value every frame reuses one array instead of building (and allocating) a new one.
    // False, and nothing changes, when there is no such position.
    bool Set(int index, UIArg value) {
        if (index < 0 || index >= Count()) return false;
        m_values[static_cast<size_t>(index)] = value;
        return true;
    }

private:
    explicit UIArgs(std::vector<UIArg> values) : m_present(true), m_values(std::move(values)) {}
    const UIArg* Read(int index, UIArg::Kind kind, std::string_view kindName) const;

    bool m_present = false;
    std::vector<UIArg> m_values;
};

}  // namespace apogee
