#pragma once
// The engine's log: info, warning and error lines, passed unchanged to every sink.
// The console sink is installed by default; tests add capturing sinks.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace apogee {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class EngineLog {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    EngineLog();
    void Write(LogLevel level, std::string_view text);
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Returns a token for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int token);
    void SetConsoleEnabled(bool enabled) { m_console = enabled; }

private:
    struct Entry {
        int token;
        Sink sink;
    };
    std::vector<Entry> m_sinks;
    int m_nextToken = 1;
    bool m_console = true;
};

}  // namespace apogee
