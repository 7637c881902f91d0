#pragma once
// CollectorServer: the HTTP side of the collector. POST a batch to any path (the game posts to
// the URL it is given): 200 with {"added":n,"duplicates":m}, 400 with the reason for a body that
// is not a batch, 413 for a body over 8 MiB. Browsers post as text/plain without a preflight;
// every answer allows any origin, and OPTIONS is answered for those that do preflight.
// GET /health answers "ok". Serves on its own thread until Stop.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "collector/collector_store.h"

namespace httplib {
class Server;
}

namespace apogee {

class CollectorServer {
public:
    explicit CollectorServer(CollectorStore& store);
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    // Binds `host`:`port` (0: a free port the system picks) and starts serving; false with
    // `error` set when the address cannot be bound.
    bool Start(const std::string& host, int port, std::string* error);
    void Stop();
    int Port() const { return m_port; }
    int64_t Requests() const;

    // Answers the next `count` batches with `status` instead of storing them (tests of the
    // sender's retry and drop rules).
    void FailNext(int count, int status);

private:
    CollectorStore& m_store;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};

}  // namespace apogee
