#include "platform/web/web_analytics.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>

#include "platform/analytics_record.h"

// The browser side lives in web_analytics.js.
extern "C" {
char* apogee_analytics_page_url(const char* parameter, const char* attribute);
void apogee_analytics_install(const char* key, const char* url, double maxEvents, double maxBytes, int batchEvents,
                              int schema, double intervalMs, double maxBackoffMs);
void apogee_analytics_push(const char* record);
void apogee_analytics_flush();
}

namespace {
apogee::web::WebAnalytics* g_analytics = nullptr;
}  // namespace

// level: 0 info, 1 warning.
extern "C" EMSCRIPTEN_KEEPALIVE void apogee_web_analytics_line(int level, const char* text) {
    if (g_analytics) g_analytics->Line(level ? apogee::LogLevel::Warning : apogee::LogLevel::Info, text);
}

namespace apogee::web {

WebAnalytics::WebAnalytics(EngineLog* log) : m_log(log), m_session(analytics::NewSessionId()) {
    g_analytics = this;
    std::string url = analytics::BuiltInCollectorUrl();
    if (char* fromPage = apogee_analytics_page_url(kQueryParameter, kPageAttribute)) {
        url = fromPage;
        std::free(fromPage);
    }
    if (!url.empty()) {
        if (analytics::IsCollectorUrl(url))
            m_url = std::move(url);
        else
            Line(LogLevel::Warning, analytics::RefusedUrlLine(url));
    }
    apogee_analytics_install(kStorageKey, m_url.c_str(), static_cast<double>(analytics::kMaxQueuedEvents),
                             static_cast<double>(analytics::kMaxQueuedBytes), analytics::kMaxBatchEvents,
                             analytics::kBatchSchema, analytics::kRoundIntervalSeconds * 1000,
                             analytics::kMaxBackoffSeconds * 1000);
}

WebAnalytics::~WebAnalytics() {
    if (g_analytics == this) g_analytics = nullptr;
}

void WebAnalytics::SetLog(EngineLog* log) {
    m_log = log;
    if (!m_log) return;
    for (LogLine& line : std::exchange(m_pending, {})) m_log->Write(line.level, line.text);
}

void WebAnalytics::Line(LogLevel level, std::string text) {
    if (m_log)
        m_log->Write(level, text);
    else
        m_pending.push_back({level, std::move(text)});
}

void WebAnalytics::Report(const AnalyticsReport& report) {
    const AnalyticsRecord record =
        AnalyticsRecord::From(report, m_session, ++m_seq, analytics::NowUtcMs(), analytics::BuildVersion(), "web");
    apogee_analytics_push(record.ToJson().c_str());
}

void WebAnalytics::Flush() { apogee_analytics_flush(); }

}  // namespace apogee::web
