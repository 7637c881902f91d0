#pragma once
// CollectorServer: the HTTP side of the collector. POST a batch to any path (the game posts to
// the URL it is given): 200 with {"added":n,"duplicates":m}, 400 with the reason for a body that
// is not a batch, 413 for a body over 8 MiB however it is sent, 401 without the game's write key
// when one is set, 429 (with Retry-After) past an address's or a key's request quota. Browsers
// post as text/plain without a preflight; every answer allows any origin, and OPTIONS is
// answered for those that do preflight. GET /health answers "ok". Serves on its own thread until
// Stop; slow or numerous connections from one address cannot stall the others (HttpListener).
//
// The write key comes in the X-Apogee-Key header or, for a browser's beacon (which cannot set
// headers), as the URL's `key` query parameter. It is not a secret (every copy of the game holds
// it): it keeps other sites' junk out and names whose quota a request uses.

#include <cstdint>
#include <memory>
#include <string>

#include "collector/collector_store.h"
#include "collector/http_listener.h"

namespace apogee {

struct CollectorOptions {
    std::string writeKey;  // empty: no key asked for
    HttpLimits limits;
    // Requests per second and burst per client address and per write key; 0: no quota.
    double addressPerSecond = 20;
    double addressBurst = 100;
    double keyPerSecond = 5000;
    double keyBurst = 20000;
};

class CollectorServer {
public:
    explicit CollectorServer(CollectorStore& store, CollectorOptions options = {});
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    // Binds `host`:`port` (0: a free port the system picks) and starts serving; false with
    // `error` set when the address cannot be bound.
    bool Start(const std::string& host, int port, std::string* error);
    void Stop();
    int Port() const;
    int64_t Requests() const;

    // Answers the next `count` batches with `status` instead of storing them (tests of the
    // sender's retry and drop rules).
    void FailNext(int count, int status);

private:
    HttpResponse Handle(const HttpRequest& request);

    CollectorStore& m_store;
    CollectorOptions m_options;
    std::unique_ptr<HttpListener> m_listener;
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};

}  // namespace apogee
