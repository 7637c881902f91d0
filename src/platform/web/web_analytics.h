#pragma once
// WebAnalytics: the browser's analytics backend. Each report becomes the same record text the
// native queue keeps (analytics_record.h), pushed into this page's queue in localStorage (the item
// "apogee.analytics.<session>"), capped like the native one (10,000 events or 1 MiB of record
// text, the oldest going first and counted; the count travels with the next batch). Each tab has
// its own queue, so two tabs never overwrite each other's; a tab takes over the queue of one that
// is gone (its Web Lock released, or without Web Locks its heartbeat 5 minutes old), and the
// single queue of older builds ("apogee.analytics"). The install id lives in localStorage
// ("apogee.install"): made at the first visit (which reports first_open), gone with the site data.
//
// The uploading lives on the page's side (web_analytics.js), so it goes on while the game is
// paused and still runs when the page is being hidden or closed: batches of at most 500 records
// POSTed with fetch while records wait, at most every 8 s; at once (fetch with keepalive,
// navigator.sendBeacon where that cannot be used) on visibilitychange to hidden and on pagehide;
// 2xx removes the batch; 400 and 413 send its records one at a time and drop only one refused on
// its own (one warning); anything else (401, 403, 404, 408, 429, 5xx, a network error) keeps it
// and backs off up to 5 minutes. A batch sent as the page goes away stays queued until an answer
// is seen, so the next visit may send it again; the collector keeps each (session, sequence) once.
//
// The collector URL, first found wins: the page address's query parameter `analytics-url`, the
// `data-analytics-url` attribute of the page's <html> element, the build's APOGEE_ANALYTICS_URL.
// Empty means none (records stay queued); a URL that is not http:// or https:// is refused with
// one warning.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/engine_log.h"
#include "engine/services/platform_services.h"

namespace apogee::web {

class WebAnalytics final : public Analytics {
public:
    static constexpr const char* kStorageKey = "apogee.analytics";
    static constexpr const char* kInstallKey = "apogee.install";
    static constexpr const char* kQueryParameter = "analytics-url";
    static constexpr const char* kPageAttribute = "data-analytics-url";

    // Starts the page's uploader; lines raised before a log is set wait for SetLog. One at a time.
    explicit WebAnalytics(EngineLog* log = nullptr);
    ~WebAnalytics() override;
    WebAnalytics(const WebAnalytics&) = delete;
    WebAnalytics& operator=(const WebAnalytics&) = delete;
    void SetLog(EngineLog* log);

    void Report(const AnalyticsReport& report) override;
    void Flush() override;

    const std::string& Session() const { return m_session; }
    const std::string& Url() const { return m_url; }  // empty when none or refused
    int64_t LastSeq() const { return m_seq; }

    // A line from the page's side (called through the script's export).
    void Line(LogLevel level, std::string text);

private:
    EngineLog* m_log;
    std::vector<LogLine> m_pending;
    std::string m_session;
    std::string m_install;
    std::string m_os;
    std::string m_lang;
    std::string m_url;
    int64_t m_seq = 0;
};

}  // namespace apogee::web
