/*
 * Prints a line to the console if that is enabled, then calls the sinks in the order they were
 * added, before Write returns.
 */
#include "engine/services/engine_log.h"

#include <cstdio>

namespace apogee {

EngineLog::EngineLog() = default;

void EngineLog::Write(LogLevel level, std::string_view text) {
    if (m_console) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        const char* prefix = level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
        // A string_view need not end in a null character, so the precision bounds the read.
        std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    // Index loop: a sink may add or remove sinks while being called.
    for (size_t i = 0; i < m_sinks.size(); ++i) {
        // Called through a copy: a sink that removes itself would otherwise destroy the function
        // while it runs.
        Sink sink = m_sinks[i].sink;
        sink(level, text);
    }
}

int EngineLog::AddSink(Sink sink) {
    m_sinks.push_back({m_nextToken, std::move(sink)});
    return m_nextToken++;
}

void EngineLog::RemoveSink(int token) {
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
        if (it->token == token) {
            m_sinks.erase(it);
            return;
        }
}

}  // namespace apogee
