/*
 * Answers the HTTP requests that bring analytics batches. The listener passes each request to
 * Handle, which checks the address quota, the write key and the key quota under one mutex, then
 * gives the body to the store with the mutex released. The quotas, the request count and the
 * failures set by FailNext live in Shared, which stays when the listener is stopped or replaced.
 */
#include "collector/collector_server.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "collector/rate_quota.h"

namespace apogee {

// `mutex` guards everything declared after it, as Handle may run while another thread calls
// Requests or FailNext.
struct CollectorServer::Shared {
    Shared(const CollectorOptions& o)
        : byAddress(o.addressPerSecond, o.addressBurst), byKey(o.keyPerSecond, o.keyBurst) {}
    std::mutex mutex;
    int failCount = 0;
    int failStatus = 503;
    int64_t requests = 0;
    RateQuota byAddress;
    RateQuota byKey;
};

namespace {

// The text may hold bytes that are not valid UTF-8; the `replace` handler swaps them for U+FFFD
// where dump would otherwise throw.
HttpResponse Error(int status, const std::string& why) {
    nlohmann::json answer;
    answer["error"] = why;
    return {status, "application/json", answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), {}};
}

// Compares without stopping at the first difference, so the time taken says nothing of where
// a guess went wrong (only whether its length was right).
bool SameKey(std::string_view given, std::string_view key) {
    // An empty key matches nothing, so a server without a write key must skip this call, as Handle
    // does.
    if (key.empty() || given.size() != key.size()) return false;
    unsigned diff = 0;
    for (size_t i = 0; i < key.size(); ++i)
        diff |= static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(key[i]);
    return diff == 0;
}

}  // namespace

// Shared is built from m_options because the parameter has been moved from by then; this needs
// m_options to be declared before m_shared.
CollectorServer::CollectorServer(CollectorStore& store, CollectorOptions options)
    : m_store(store), m_options(std::move(options)), m_shared(std::make_unique<Shared>(m_options)) {}

// The listener's handler holds `this`, so it has to be gone before the members are.
CollectorServer::~CollectorServer() { Stop(); }

// Calling it again replaces the running listener. After a failure there is no listener, and Port()
// gives 0.
bool CollectorServer::Start(const std::string& host, int port, std::string* error) {
    Stop();
    m_listener = std::make_unique<HttpListener>(
        [this](const HttpRequest& r) { return Handle(r); }, m_options.limits,
        std::vector<std::pair<std::string, std::string>>{{"Access-Control-Allow-Origin", "*"},
                                                         {"Access-Control-Allow-Methods", "POST, OPTIONS"},
                                                         {"Access-Control-Allow-Headers", "Content-Type, X-Apogee-Key"},
                                                         {"Cache-Control", "no-store"}});
    if (!m_listener->Start(host, port, error)) {
        m_listener.reset();
        return false;
    }
    return true;
}

void CollectorServer::Stop() {
    if (m_listener) m_listener->Stop();
    m_listener.reset();
}

int CollectorServer::Port() const { return m_listener ? m_listener->Port() : 0; }

HttpResponse CollectorServer::Handle(const HttpRequest& request) {
    if (request.method == "GET" && request.path == "/health") return {200, "text/plain", "ok", {}};
    // A browser's preflight does not carry the key, so it is answered before the key check.
    if (request.method == "OPTIONS") return {204, "", "", {}};
    if (request.method != "POST") return Error(405, "only POST takes batches");
    // The header wins; the "key" query value serves clients that cannot set one.
    std::string key(request.Header("x-apogee-key"));
    if (key.empty()) key = request.QueryValue("key");
    {
        // The lock ends with this block, so a slow database write does not hold up the checks of
        // other requests.
        std::lock_guard lock(m_shared->mutex);
        // Counts POSTs, including those refused below; health checks and preflights have already
        // returned.
        ++m_shared->requests;
        // The address's quota first: a flood without the key is slowed as much as one with it.
        const auto now = RateQuota::Clock::now();
        if (!m_shared->byAddress.Take(request.peer, now)) {
            HttpResponse r = Error(429, "too many requests from this address");
            r.headers.emplace_back("Retry-After", std::to_string(m_shared->byAddress.RetryAfterSeconds(request.peer)));
            return r;
        }
        if (!m_options.writeKey.empty() && !SameKey(key, m_options.writeKey))
            return Error(401, key.empty() ? "the write key is missing" : "the write key is wrong");
        // Comes after the key check so that wrong keys do not use up the real key's quota. With no
        // write key set, each key sent has its own quota, and requests without one share that of
        // the empty string.
        if (!m_shared->byKey.Take(key, now)) {
            HttpResponse r = Error(429, "too many requests for this write key");
            r.headers.emplace_back("Retry-After", std::to_string(m_shared->byKey.RetryAfterSeconds(key)));
            return r;
        }
        // After FailNext(2, 503) the next two POSTs that pass the checks above get 503 and never
        // reach the store; the third is stored as usual.
        if (m_shared->failCount > 0) {
            --m_shared->failCount;
            return Error(m_shared->failStatus, "refused for a test");
        }
    }
    const CollectorStore::Accepted accepted = m_store.Accept(request.body);
    if (accepted.status != 200) return Error(accepted.status, accepted.error);
    nlohmann::json answer;
    answer["added"] = accepted.added;
    answer["duplicates"] = accepted.duplicates;
    return {200, "application/json", answer.dump(), {}};
}

int64_t CollectorServer::Requests() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->requests;
}

// Replaces what is left of an earlier call, so a count of 0 cancels it.
void CollectorServer::FailNext(int count, int status) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->failCount = count;
    m_shared->failStatus = status;
}

}  // namespace apogee
