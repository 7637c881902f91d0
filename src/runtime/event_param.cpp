/*
 * Reads the variant inside an EventParam by kind. Each As reader tries its own alternative with
 * get_if, which yields null instead of throwing, and on a mismatch logs both kinds and returns a
 * neutral value.
 */
#include "runtime/event_param.h"

#include <string>

#include "runtime/log.h"

namespace apogee {

bool EventParam::HasValue() const {
    switch (GetKind()) {
        case Kind::None:
            return false;
        case Kind::Node:
            // The kind stays Node after the node is destroyed, so IsNode can be true while
            // HasValue is false.
            return static_cast<bool>(*std::get_if<Ref<Transform>>(&m_value));
        default:
            return true;
    }
}

const char* EventParam::KindName(Kind kind) {
    switch (kind) {
        case Kind::None:
            return "nothing";
        case Kind::Bool:
            return "a bool";
        case Kind::Float:
            return "a float";
        case Kind::Node:
            return "a node";
        case Kind::FloatCallBack:
            return "a callback";
    }
    // Reached only by a Kind value outside the enumerators.
    return "an unknown kind";
}

void EventParam::ReportWrongKind(const char* reader, Kind wanted) const {
    std::string line = "EventParam::";
    line += reader;
    line += "-> expected ";
    line += KindName(wanted);
    line += " but the param holds ";
    line += KindName(GetKind());
    Log::Error(line);
}

bool EventParam::AsBool() const {
    if (const bool* value = std::get_if<bool>(&m_value)) return *value;
    ReportWrongKind("AsBool", Kind::Bool);
    return false;
}

float EventParam::AsFloat() const {
    if (const float* value = std::get_if<float>(&m_value)) return *value;
    ReportWrongKind("AsFloat", Kind::Float);
    return 0.0f;
}

Transform* EventParam::AsNode() const {
    if (const Ref<Transform>* node = std::get_if<Ref<Transform>>(&m_value)) return node->Get();
    ReportWrongKind("AsNode", Kind::Node);
    return nullptr;
}

const EventParam::FloatCallBack& EventParam::AsCallBack() const {
    if (const FloatCallBack* callBack = std::get_if<FloatCallBack>(&m_value)) return *callBack;
    ReportWrongKind("AsCallBack", Kind::FloatCallBack);
    // The reader returns a reference, so the fallback has to outlive the call; every mismatch
    // shares this one empty list.
    static const FloatCallBack kEmpty;
    return kEmpty;
}

}  // namespace apogee
