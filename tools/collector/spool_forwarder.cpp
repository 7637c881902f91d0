#include "collector/spool_forwarder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace apogee {

SpoolForwarder::SpoolForwarder(CollectorStore& store, ClickHouseTarget target, SpoolForwarderDef def)
    : m_store(store), m_target(std::move(target)), m_def(std::move(def)) {
    m_thread = std::thread([this] { Run(); });
}

SpoolForwarder::~SpoolForwarder() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int64_t SpoolForwarder::Forwarded() const {
    std::lock_guard lock(m_mutex);
    return m_forwarded;
}

int64_t SpoolForwarder::Failures() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
}

void SpoolForwarder::Nudge() {
    {
        std::lock_guard lock(m_mutex);
        m_nudged = true;
    }
    m_wake.notify_all();
}

void SpoolForwarder::Log(const std::string& line) {
    if (m_def.log)
        m_def.log(line);
    else
        std::fprintf(stderr, "apogee_collector: %s\n", line.c_str());
}

bool SpoolForwarder::SendBlock(ClickHouseSink& sink, bool& full) {
    full = false;
    // The block's rows go straight from the spool into the request's text: no copy of them is held.
    std::string body;
    // About 330 bytes a row: reserved so the text does not grow by doubling to twice its size
    // (pages of the reserve that are not written are not resident).
    body.reserve(static_cast<size_t>(m_def.blockRows) * 340);
    int64_t eventsUpTo = 0;
    const int64_t events = m_store.ForEachUnforwardedEvent(m_def.blockRows, [&](const CollectorStore::SpooledEvent& e) {
        ClickHouseSink::AppendEventRow(body, e);
        eventsUpTo = e.rowid;
    });
    const auto drops = m_store.UnforwardedDrops(m_def.blockRows);
    if (events == 0 && drops.empty()) return true;
    const auto refused = [&](const ClickHouseSink::Result& r) {
        std::lock_guard lock(m_mutex);
        ++m_failures;
        if (!m_failing) {
            m_failing = true;
            Log("ClickHouse at " + m_target.host + ":" + std::to_string(m_target.port) + " did not take a block (" +
                (r.status ? "HTTP " + std::to_string(r.status) + ": " + r.error : r.error) +
                "); the records stay in the spool and go when it does");
        }
        return false;
    };
    // Drop counts first: the events' mark then never passes a count that did not go.
    if (!drops.empty()) {
        if (const auto r = sink.InsertDrops(drops); !r.ok) return refused(r);
    }
    if (events > 0) {
        if (const auto r = sink.InsertEventRows(body); !r.ok) return refused(r);
    }
    const int64_t dropsUpTo = drops.empty() ? 0 : drops.back().rowid;
    if (!m_store.MarkForwarded(eventsUpTo, dropsUpTo)) {
        Log("the spool's mark could not be written; the block goes again (ClickHouse keeps each record once)");
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_forwarded += events;
    if (m_failing) {
        m_failing = false;
        Log("ClickHouse takes blocks again");
    }
    full = events >= m_def.blockRows || static_cast<int>(drops.size()) >= m_def.blockRows;
    return true;
}

void SpoolForwarder::Run() {
    ClickHouseSink sink(m_target);
    double wait = 0;  // the first round at once: what an earlier run left in the spool goes now
    auto lastPrune = std::chrono::steady_clock::time_point();
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::duration<double>(wait), [this] { return m_stop || m_nudged; });
            if (m_stop) return;
            m_nudged = false;
        }
        bool full = false;
        if (SendBlock(sink, full)) {
            wait = full ? 0 : m_def.interval;
            // A prune walks the forwarded rows still kept: once a minute is enough.
            const auto now = std::chrono::steady_clock::now();
            if (m_def.keepSeconds <= 0 || now - lastPrune > std::chrono::seconds(60)) {
                lastPrune = now;
                m_store.PruneForwarded(analytics::NowUtcMs() - static_cast<int64_t>(m_def.keepSeconds * 1000));
            }
        } else {
            wait = std::min(m_def.maxBackoff, std::max(m_def.interval, wait * 2));
        }
    }
}

}  // namespace apogee
