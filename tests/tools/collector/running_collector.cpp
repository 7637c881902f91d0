/*
 * Hosts the collector's store and HTTP server inside the test process, so records sent to Url()
 * can be read straight from the store. Stop and Restart touch only the server; the store stays
 * open throughout.
 */
#include "running_collector.h"

#include <gtest/gtest.h>

namespace apogee::test {

RunningCollector::RunningCollector(CollectorOptions options) {
    std::string error;
    m_store = CollectorStore::Open(folder / "collector.db", &error);
    EXPECT_TRUE(m_store) << error;
    m_server = std::make_unique<CollectorServer>(*m_store, options);
    EXPECT_TRUE(m_server->Start("127.0.0.1", 0, &error)) << error;
    // Read after Start, since port 0 leaves the choice to the system.
    m_port = m_server->Port();
}

RunningCollector::~RunningCollector() { m_server->Stop(); }

std::string RunningCollector::Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/collect"; }

void RunningCollector::Stop() { m_server->Stop(); }

bool RunningCollector::Restart() {
    std::string error;
    // The saved port, not 0, so Url() stays valid.
    const bool ok = m_server->Start("127.0.0.1", m_port, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

std::vector<AnalyticsRecord> RunningCollector::WaitForEvents(size_t count, double seconds) {
    std::vector<AnalyticsRecord> events;
    // Each poll overwrites `events`, so a timeout returns the last read, possibly fewer than
    // `count`.
    WaitUntil([&] { return (events = m_store->Events()).size() >= count; }, seconds);
    return events;
}

}  // namespace apogee::test
