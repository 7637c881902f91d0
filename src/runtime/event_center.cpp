/*
 * Owns the map behind EventCenter's templates and writes their error lines. Add, Remove, Find and
 * HasEvent all reach it through one accessor, whose local static exists by the first call, even
 * one made during static initialisation.
 */
#include "runtime/event_center.h"

#include "runtime/log.h"

namespace apogee {

EventCenter::Dict& EventCenter::m_eventNameCallBackDict() {
    static Dict dict;  // created empty on first use; lives for the whole process
    return dict;
}

// A subscriber may call this during a broadcast, because Broadcast invokes its own copy of the
// list.
void EventCenter::ClearAllEvent() { m_eventNameCallBackDict() = Dict{}; }

bool EventCenter::HasEvent(std::string_view eventName) {
    const Dict& dict = m_eventNameCallBackDict();
    return dict.find(eventName) != dict.end();
}

void EventCenter::ReportMismatch(std::string_view method, std::string_view eventName) {
    std::string line = "EventCenter::";
    line += method;
    line += "->";
    line += eventName;
    line += " : callback type mismatch";
    Log::Error(line);
}

void EventCenter::ReportMissing(std::string_view eventName) { Log::Error(std::string(eventName) + " 事件不存在！"); }

void EventCenter::ReportNoListener(std::string_view eventName) {
    Log::Error(std::string(eventName) + " 事件没有监听任何回调!");
}

}  // namespace apogee
