#pragma once
// RunningCollector: the real collector (store and HTTP server) on 127.0.0.1 at a port the system
// picks, its database in a temporary folder, for tests that send it what a game sends.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "collector/collector_server.h"
#include "collector/collector_store.h"
#include "harness/temp_folder.h"

namespace apogee::test {

class RunningCollector {
public:
    // Tests send from one address faster than a player would: no request quota unless asked.
    static CollectorOptions Unlimited() {
        CollectorOptions o;
        o.addressPerSecond = 0;
        o.keyPerSecond = 0;
        return o;
    }
    explicit RunningCollector(CollectorOptions options = Unlimited());
    ~RunningCollector();

    CollectorStore& Store() { return *m_store; }
    CollectorServer& Server() { return *m_server; }
    // http://127.0.0.1:<port>/collect
    std::string Url() const;
    int Port() const { return m_port; }
    // Stops answering (connections are refused), then listens on the same port again.
    void Stop();
    bool Restart();
    // Polls the store until it holds at least `count` records or `seconds` of wall time pass.
    std::vector<AnalyticsRecord> WaitForEvents(size_t count, double seconds = 10);

    TempFolder folder{"apogee-collector"};

private:
    std::unique_ptr<CollectorStore> m_store;
    std::unique_ptr<CollectorServer> m_server;
    int m_port = 0;
};

// Polls `done` every few milliseconds for at most `seconds` of wall time; true when it held.
template <class Pred>
bool WaitUntil(Pred done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace apogee::test
