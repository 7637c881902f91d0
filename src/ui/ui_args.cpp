/*
 * Reads positional arguments with a strict check of presence, range and kind. The typed getters
 * share Read, which returns a pointer to the matching value or logs one error and returns null,
 * and they turn null into 0 or false.
 */
#include "ui/ui_args.h"

#include <string>

#include "runtime/log.h"

namespace apogee {
namespace {
const char* KindName(UIArg::Kind k) {
    switch (k) {
        case UIArg::Kind::Int:
            return "int";
        case UIArg::Kind::Float:
            return "float";
        case UIArg::Kind::Bool:
            return "bool";
    }
    return "?";
}
}  // namespace

// The quiet way to test for an optional argument: it logs nothing, and an absent array has a count
// of 0, so it yields false.
bool UIArgs::Has(int index, UIArg::Kind kind) const {
    return index >= 0 && index < Count() && m_values[static_cast<size_t>(index)].GetKind() == kind;
}

const UIArg* UIArgs::Read(int index, UIArg::Kind kind, std::string_view kindName) const {
    std::string problem;
    // Absence is tested first because an absent array also counts 0 values and would be reported
    // as merely empty. The range test must precede the kind test, which indexes the vector.
    if (!m_present)
        problem = "the argument array is absent";
    else if (index < 0 || index >= Count())
        problem = "the array holds " + std::to_string(Count()) + " values";
    else if (m_values[static_cast<size_t>(index)].GetKind() != kind)
        problem = std::string("it holds a ") + KindName(m_values[static_cast<size_t>(index)].GetKind());
    if (problem.empty()) return &m_values[static_cast<size_t>(index)];
    Log::Error("UIArgs::Get-> argument " + std::to_string(index) + " read as " + std::string(kindName) + ", but " +
               problem);
    return nullptr;
}

int UIArgs::GetInt(int index) const {
    const UIArg* a = Read(index, UIArg::Kind::Int, "int");
    return a ? a->AsInt() : 0;
}

float UIArgs::GetFloat(int index) const {
    const UIArg* a = Read(index, UIArg::Kind::Float, "float");
    return a ? a->AsFloat() : 0.0f;
}

bool UIArgs::GetBool(int index) const {
    const UIArg* a = Read(index, UIArg::Kind::Bool, "bool");
    return a ? a->AsBool() : false;
}

}  // namespace apogee
