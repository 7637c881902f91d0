/*
 * Turns reports into JSON records and hands them to the page's script, which queues and sends
 * them. The constructor gathers the install id, system, language and collector URL, then installs
 * the page's queue before anything is pushed. Report stamps each record with that stored context
 * and the next sequence number. Messages travel the other way through an exported C function,
 * which finds the object through g_analytics, and wait in m_pending while no log is set.
 */
#include "platform/web/web_analytics.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>

#include "platform/analytics_record.h"

// The browser side lives in web_analytics.js.
extern "C" {
// The text comes back malloc'd, or null when the page gives no URL; the caller frees it.
char* apogee_analytics_page_url(const char* parameter, const char* attribute);
void apogee_analytics_install(const char* key, const char* url, double maxEvents, double maxBytes, int batchEvents,
                              int schema, double intervalMs, double maxBackoffMs);
// The browser's install id (malloc'd; made and kept in localStorage when there is none, then
// `created` is 1), coarse OS name and UI language.
char* apogee_analytics_install_id(const char* key, int* created);
char* apogee_analytics_os();
char* apogee_analytics_language();
void apogee_analytics_push(const char* record);
void apogee_analytics_flush();
}

namespace {
// The exported function has no object of its own to call. While this is null, lines from the page
// are dropped.
apogee::web::WebAnalytics* g_analytics = nullptr;
}  // namespace

// level: 0 info, 1 warning.
extern "C" EMSCRIPTEN_KEEPALIVE void apogee_web_analytics_line(int level, const char* text) {
    if (g_analytics) g_analytics->Line(level ? apogee::LogLevel::Warning : apogee::LogLevel::Info, text);
}

namespace apogee::web {

namespace {
// Takes ownership of a malloc'd string from the script, copying it before the free; null becomes
// an empty string.
std::string Take(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}
}  // namespace

WebAnalytics::WebAnalytics(EngineLog* log) : m_log(log), m_session(analytics::NewSessionId()) {
    // Set first, so that a line the script raises during the calls below already finds its object.
    g_analytics = this;
    int created = 0;
    m_install = Take(apogee_analytics_install_id(kInstallKey, &created));
    m_os = Take(apogee_analytics_os());
    m_lang = analytics::LanguageTag(Take(apogee_analytics_language()));
    std::string url = analytics::BuiltInCollectorUrl();
    // A non-null answer from the page replaces the built-in URL before the check, so both sources
    // pass the same test.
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
    // This page's own queue: another tab of the same site keeps its own, and adopts this one once
    // this page is gone.
    const std::string key = std::string(kStorageKey) + "." + m_session;
    apogee_analytics_install(key.c_str(), m_url.c_str(), static_cast<double>(analytics::kMaxQueuedEvents),
                             static_cast<double>(analytics::kMaxQueuedBytes), analytics::kMaxBatchEvents,
                             analytics::kBatchSchema, analytics::kRoundIntervalSeconds * 1000,
                             analytics::kMaxBackoffSeconds * 1000);
    // Comes last because the record needs the install id, system and language, and the queue must
    // exist. It takes sequence number 1.
    if (created) Report({.sdk = "app", .event = "first_open"});
}

WebAnalytics::~WebAnalytics() {
    // A newer instance may have taken the pointer over, and then it must stay.
    if (g_analytics == this) g_analytics = nullptr;
}

void WebAnalytics::SetLog(EngineLog* log) {
    m_log = log;
    if (!m_log) return;
    // The exchange empties m_pending before the first write, so each waiting line is written once,
    // in order.
    for (LogLine& line : std::exchange(m_pending, {})) m_log->Write(line.level, line.text);
}

void WebAnalytics::Line(LogLevel level, std::string text) {
    if (m_log)
        m_log->Write(level, text);
    else
        m_pending.push_back({level, std::move(text)});
}

void WebAnalytics::Report(const AnalyticsReport& report) {
    AnalyticsRecord::Context context;
    context.session = m_session;
    context.build = analytics::BuildVersion();
    context.platform = "web";
    context.install = m_install;
    context.version = analytics::AppVersion();
    context.os = m_os;
    context.lang = m_lang;
    // The counter rises before use, so numbers start at 1 and LastSeq gives the last one used, or
    // 0 before the first report.
    const AnalyticsRecord record = AnalyticsRecord::From(report, context, ++m_seq, analytics::NowUtcMs());
    apogee_analytics_push(record.ToJson().c_str());
}

void WebAnalytics::Flush() { apogee_analytics_flush(); }

}  // namespace apogee::web
