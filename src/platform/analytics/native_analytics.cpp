/*
 * Numbers reports, stores them in an on-disk queue and uploads them from a worker thread. The game
 * thread writes through m_queue while the worker reads and removes through its own connection,
 * m_upload; they share flags, counters and held log lines under m_mutex, plus the atomic
 * m_abortAt. Report sets m_pending and wakes Work, which runs Round with the lock released. Round
 * peeks, posts and then removes, so it takes a record off only after the collector has answered.
 * When the disk fails, records gather in m_memory and are drained ahead of newer ones.
 */
#include "platform/analytics/native_analytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/analytics/install_id.h"
#include "platform/file_settings_store.h"

namespace apogee {
namespace {
using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, s)));
}
}  // namespace

// m_def is declared first, so the other members can take their values from it. A refused URL
// leaves m_url empty, and StartWorker then starts nothing.
NativeAnalytics::NativeAnalytics(NativeAnalyticsDef def)
    : m_def(std::move(def)),
      m_session(m_def.session.empty() ? analytics::NewSessionId() : m_def.session),
      m_build(m_def.build.empty() ? analytics::BuildVersion() : m_def.build),
      m_version(m_def.version.empty() ? analytics::AppVersion() : m_def.version),
      m_os(m_def.os.empty() ? analytics::CoarseOs() : m_def.os),
      m_lang(m_def.lang.empty() ? analytics::UiLanguageFromEnvironment() : m_def.lang),
      m_sink(std::move(m_def.log)) {
    if (!m_def.url.empty()) {
        if (analytics::IsCollectorUrl(m_def.url))
            m_url = m_def.url;
        else
            Emit(LogLevel::Warning, analytics::RefusedUrlLine(m_def.url));
    }
    const std::string folder = m_def.folder.empty() ? FileSettingsStore::DefaultFolder() : m_def.folder;
    bool firstOpen = false;
    if (folder.empty()) {
        Emit(LogLevel::Warning, "Analytics: no data folder is known (HOME is not set); reports are not kept");
    } else {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        m_path = (std::filesystem::path(folder) / m_def.fileName).string();
        if (m_def.install.empty()) {
            const InstallId install = LoadOrCreateInstallId(folder);
            m_install = install.id;
            firstOpen = install.created;
        } else {
            m_install = m_def.install;
        }
        OpenQueue(true);
    }
    // Comes last because the report needs the install id and the queue set up above; it takes
    // sequence number 1.
    if (firstOpen) Report({.sdk = "app", .event = "first_open"});
}

// A try moves m_nextReopen whether it works or not, so with reopenSeconds at 1.0 a burst of
// reports makes no more than one try a second. With warn false a failed try stays quiet, but a
// message that comes with an opened queue is still logged.
bool NativeAnalytics::OpenQueue(bool warn) {
    if (m_queue) return true;
    std::string error;
    m_queue = AnalyticsQueue::Open(m_path, m_def.limits, &error);
    m_nextReopen = Clock::now() + Seconds(m_def.reopenSeconds);
    if (!error.empty() && (warn || m_queue))
        Emit(LogLevel::Warning,
             "Analytics: " + error + (m_queue ? "" : "; reports wait in memory until it can be opened"));
    if (m_queue) StartWorker();
    return m_queue != nullptr;
}

// Runs once m_queue is open. m_pending needs no lock here because the thread that shares it does
// not exist yet.
void NativeAnalytics::StartWorker() {
    if (m_url.empty() || m_worker.joinable()) return;
    std::string error;
    m_upload = AnalyticsQueue::Open(m_path, m_def.limits, &error);
    if (m_upload) {
        // Records of earlier runs wait too: the first round goes at once.
        m_pending = true;
        m_worker = std::thread([this] { Work(); });
    } else {
        Emit(LogLevel::Warning, "Analytics: the uploader cannot open its queue: " + error);
    }
}

void NativeAnalytics::KeepInMemory(std::string record) {
    m_memoryBytes += static_cast<int64_t>(record.size());
    m_memory.push_back(std::move(record));
    // The new record goes in first, then the oldest go out until both caps hold: with maxEvents 3,
    // a fourth record pushes out the first. A single record larger than maxBytes empties the
    // deque, itself included.
    while (!m_memory.empty() &&
           (static_cast<int64_t>(m_memory.size()) > m_def.limits.maxEvents || m_memoryBytes > m_def.limits.maxBytes)) {
        m_memoryBytes -= static_cast<int64_t>(m_memory.front().size());
        m_memory.pop_front();
        ++m_memoryDropped;
    }
}

bool NativeAnalytics::DrainMemory() {
    while (!m_memory.empty()) {
        // Popped only after the push succeeds, so a failure leaves the record at the front and the
        // order intact. m_queue must be open.
        if (!m_queue->Push(m_memory.front())) return false;
        m_memoryBytes -= static_cast<int64_t>(m_memory.front().size());
        m_memory.pop_front();
    }
    // The count is cleared only once the queue has taken it; a failure keeps it for the next drain
    // and does not hold back new records.
    if (m_memoryDropped && m_queue->AddDropped(m_memoryDropped)) m_memoryDropped = 0;
    return true;
}

std::unique_ptr<NativeAnalytics> NativeAnalytics::ForProgram(const std::string* urlOption, std::string platform) {
    NativeAnalyticsDef def;
    def.url = urlOption ? *urlOption : analytics::BuiltInCollectorUrl();
    def.platform = std::move(platform);
    return std::make_unique<NativeAnalytics>(std::move(def));
}

bool NativeAnalytics::DumpQueue(std::FILE* out, std::FILE* err, const std::string& folder) {
    const std::string where = folder.empty() ? FileSettingsStore::DefaultFolder() : folder;
    if (where.empty()) {
        std::fprintf(err, "no data folder is known (HOME is not set): there is no analytics queue\n");
        return false;
    }
    const std::string path = (std::filesystem::path(where) / NativeAnalyticsDef{}.fileName).string();
    std::error_code ec;
    // Looked for first, because opening would make a queue file where there was none.
    if (!std::filesystem::exists(path, ec)) {
        std::fprintf(out, "0 events queued in %s (no queue yet)\n", path.c_str());
        return true;
    }
    std::string error;
    auto queue = AnalyticsQueue::Open(path, {}, &error);
    if (!queue) {
        std::fprintf(err, "%s\n", error.c_str());
        return false;
    }
    if (!error.empty()) std::fprintf(err, "%s\n", error.c_str());
    for (const std::string& record : queue->All()) std::fprintf(out, "%s\n", record.c_str());
    std::fprintf(out, "%lld events queued in %s (%lld bytes), %lld dropped by the cap and not yet reported\n",
                 static_cast<long long>(queue->Count()), path.c_str(), static_cast<long long>(queue->Bytes()),
                 static_cast<long long>(queue->Dropped()));
    return true;
}

NativeAnalytics::~NativeAnalytics() {
    if (m_worker.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            // Set in the same locked step as m_abortAt: Work computes its remaining time right
            // after seeing m_stop, so the deadline must be there by then. A POST already running
            // sees it through Progress.
            m_stop = true;
            // The quit try and any send still running end by this time.
            m_abortAt = HttpPoster::SteadyNowNs() +
                        std::chrono::duration_cast<std::chrono::nanoseconds>(Seconds(m_def.quitSeconds)).count();
        }
        m_wake.notify_all();
        m_worker.join();
    }
    // Must follow the join, as the worker uses this connection until it ends.
    m_upload.reset();
    // A last try for what waits in memory; what the disk still refuses is lost, and said so.
    if (!m_memory.empty() && !m_path.empty()) {
        m_url.clear();  // the worker has ended: none is started again
        OpenQueue(false);
        if (!m_queue || !DrainMemory())
            Emit(LogLevel::Warning, "Analytics: " + std::to_string(m_memory.size()) +
                                        " reports could not be written to " + m_path +
                                        " before quitting; they are lost");
    }
    m_queue.reset();
    DeliverLog();
}

void NativeAnalytics::Report(const AnalyticsReport& report) {
    DeliverLog();
    AnalyticsRecord::Context context;
    context.session = m_session;
    context.build = m_build;
    context.platform = m_def.platform;
    context.install = m_install;
    context.version = m_version;
    context.os = m_os;
    context.lang = m_lang;
    // Number and time are fixed here, not at sending, so a record that waits keeps its place.
    // Numbers start at 1.
    const AnalyticsRecord record = AnalyticsRecord::From(report, context, ++m_seq, analytics::NowUtcMs());
    if (m_path.empty()) return;  // no data folder: nowhere to keep it (said at start)
    if (!m_queue && Clock::now() >= m_nextReopen) OpenQueue(false);
    // Older records go first, and if they cannot, the new one is not pushed past them: with 5 and
    // 6 waiting and 7 new, a failure at 6 leaves 6 and 7 in memory.
    const bool queued = m_queue && DrainMemory() && m_queue->Push(record.ToJson());
    if (!queued) {
        // The disk is full, read-only or locked: the record waits in memory, in order, for the
        // next report that finds the disk working.
        if (!m_pushFailReported)
            Emit(LogLevel::Warning, "Analytics: a report could not be queued in " + m_path + " (" +
                                        (m_queue ? m_queue->LastError() : std::string("the queue is not open")) +
                                        "); reports wait in memory until it works");
        m_pushFailReported = true;
        KeepInMemory(record.ToJson());
        DeliverLog();
        return;
    }
    m_pushFailReported = false;
    if (!m_worker.joinable()) return;
    {
        // Changed under the lock so that it cannot slip between the worker's check and its wait,
        // where the wake would be lost.
        std::lock_guard lock(m_mutex);
        m_pending = true;
    }
    m_wake.notify_one();
}

void NativeAnalytics::Flush() {
    DeliverLog();
    if (!m_worker.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        // Lets the worker skip both the interval and any backoff. The call does not wait for the
        // round.
        m_flush = true;
    }
    m_wake.notify_one();
}

void NativeAnalytics::RouteLogTo(EngineLog& log) {
    m_sink = [&log](LogLevel level, std::string_view text) { log.Write(level, text); };
    DeliverLog();
}

void NativeAnalytics::DeliverLog() {
    std::vector<LogLine> lines;
    {
        std::lock_guard lock(m_mutex);
        // Taken out under the lock but written after its release, so a slow sink does not hold up
        // the worker and one that calls back into this object does not deadlock.
        lines.swap(m_held);
    }
    for (const LogLine& line : lines) {
        if (m_sink)
            m_sink(line.level, line.text);
        else
            std::fprintf(stderr, "%s\n", line.text.c_str());
    }
}

// Takes m_mutex itself, so it must not be called with the lock held: the mutex is not recursive.
void NativeAnalytics::Emit(LogLevel level, std::string text) {
    std::lock_guard lock(m_mutex);
    m_held.push_back({level, std::move(text)});
}

int64_t NativeAnalytics::Rounds() const {
    std::lock_guard lock(m_mutex);
    return m_rounds;
}

int64_t NativeAnalytics::Delivered() const {
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

NativeAnalytics::Send NativeAnalytics::Round(HttpPoster& poster, double timeoutSeconds) {
    // The outcome is Nothing on the first pass and Sent on later ones. With 1200 records and
    // batches of 500, the passes send 500, 500 and 200, and the fourth finds the queue empty and
    // returns Sent.
    for (Send outcome = Send::Nothing;; outcome = Send::Sent) {
        const int64_t abortAt = m_abortAt.load();
        if (abortAt != 0 && HttpPoster::SteadyNowNs() >= abortAt) return Send::Failed;
        AnalyticsQueue::Batch batch;
        if (!m_upload->Peek(m_def.batchEvents, batch)) {
            Emit(LogLevel::Warning, "Analytics: cannot read the queue " + m_path + ": " + m_upload->LastError());
            return Send::Failed;
        }
        if (batch.records.empty()) return outcome;  // a drop count alone waits for records to carry it
        const HttpResult result =
            poster.Post(m_url, analytics::BatchJson(batch.records, batch.dropped), timeoutSeconds, &m_abortAt);
        if (result.status >= 200 && result.status < 300) {
            // If this fails, or the process dies just before it, the batch is posted again later,
            // so the collector may see the same session and seq twice.
            if (!m_upload->Remove(batch)) {
                Emit(LogLevel::Warning,
                     "Analytics: a delivered batch could not be taken off the queue: " + m_upload->LastError());
                return Send::Failed;
            }
            std::lock_guard lock(m_mutex);
            ++m_delivered;
            continue;
        }
        if (result.status == 400 || result.status == 413) {
            // Something in the batch will never be taken: send its records one at a time, so only
            // the one refused goes.
            const Send singles = SendOneByOne(poster, timeoutSeconds, batch.records.size());
            if (singles == Send::Failed) return Send::Failed;
            continue;
        }
        // 401/403/404 (a collector set up wrong), 408, 429, 5xx and no answer: the batch stays and
        // the next round waits longer; a misconfigured collector must not eat the records.
        if (m_failures == 0) {
            const std::string why = result.status ? "HTTP " + std::to_string(result.status) : result.error;
            Emit(result.status == 401 || result.status == 403 ? LogLevel::Warning : LogLevel::Info,
                 "Analytics: the collector did not take a batch (" + why + "); it stays queued");
        }
        return Send::Failed;
    }
}

// The count is the size of the refused batch, and each pass peeks afresh for one record. In a
// batch of three with the second refused, m_delivered rises by 2 and all three leave the queue.
NativeAnalytics::Send NativeAnalytics::SendOneByOne(HttpPoster& poster, double timeoutSeconds, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        AnalyticsQueue::Batch one;
        if (!m_upload->Peek(1, one)) return Send::Failed;
        if (one.records.empty()) return Send::Sent;
        const HttpResult result =
            poster.Post(m_url, analytics::BatchJson(one.records, one.dropped), timeoutSeconds, &m_abortAt);
        if (result.status == 400 || result.status == 413) {
            Emit(LogLevel::Warning, "Analytics: the collector refused a record (HTTP " + std::to_string(result.status) +
                                        "); that record is dropped: " + one.records[0].substr(0, 200));
        } else if (result.status < 200 || result.status >= 300) {
            return Send::Failed;
        }
        if (!m_upload->Remove(one)) return Send::Failed;
        std::lock_guard lock(m_mutex);
        if (result.status < 300) ++m_delivered;
    }
    return Send::Sent;
}

void NativeAnalytics::Work() {
    HttpPoster poster;
    std::unique_lock lock(m_mutex);
    Clock::time_point next = Clock::now();
    for (;;) {
        const auto ready = [&] { return m_stop || m_flush || (m_pending && Clock::now() >= next); };
        while (!ready()) {
            if (m_pending)
                m_wake.wait_until(lock, next);
            else
                m_wake.wait(lock);
        }
        if (m_stop) break;
        // Both flags are cleared before the round, not after: a report that comes while the lock
        // is released sets m_pending again and gets a later round.
        m_flush = false;
        m_pending = false;
        lock.unlock();
        const Send sent = Round(poster, m_def.requestTimeout);
        lock.lock();
        ++m_rounds;
        if (sent == Send::Failed) {
            // With an interval of 8 s and a cap of 300 s, failures in a row wait 16, 32, 64, 128,
            // 256 and then 300 s. The exponent stops at 30, so a long streak cannot overflow the
            // power.
            ++m_failures;
            // 2, 4, 8 ... intervals, capped; the records are still there, so a round is due.
            const double wait = std::min(m_def.maxBackoff, m_def.interval * std::pow(2.0, std::min(m_failures, 30)));
            next = Clock::now() + Seconds(wait);
            m_pending = true;
        } else {
            m_failures = 0;
            // A round that found the queue empty sent nothing: the next report need not wait.
            if (sent == Send::Sent) next = Clock::now() + Seconds(m_def.interval);
        }
    }
    // Quitting: one last try within what is left of the quit time.
    const double left = static_cast<double>(m_abortAt.load() - HttpPoster::SteadyNowNs()) / 1e9;
    lock.unlock();
    if (left > 0.01) {
        Round(poster, std::min(left, m_def.requestTimeout));
        lock.lock();
        ++m_rounds;
    }
}

}  // namespace apogee
