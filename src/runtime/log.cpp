#include "runtime/log.h"

#include <cstdio>

#include "engine/engine.h"

namespace apogee {
namespace {
void Write(LogLevel level, std::string_view message) {
    if (Engine::HasCurrent()) {
        Engine::Current().log().Write(level, message);
        return;
    }
    // No engine yet (start-up code, tools): the console is the only sink.
    std::fprintf(level == LogLevel::Info ? stdout : stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}
}  // namespace

void Log::Debug(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warn(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Break() {
#ifndef NDEBUG
    if (Engine::HasCurrent()) Engine::Current().RequestBreak();
#endif
}

}  // namespace apogee
