#include "collector/collector_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>

namespace apogee {

struct CollectorServer::Shared {
    std::mutex mutex;
    int failCount = 0;
    int failStatus = 503;
    int64_t requests = 0;
    std::atomic<bool> listenEnded{false};
};

CollectorServer::CollectorServer(CollectorStore& store) : m_store(store), m_shared(std::make_unique<Shared>()) {}

CollectorServer::~CollectorServer() { Stop(); }

bool CollectorServer::Start(const std::string& host, int port, std::string* error) {
    Stop();
    m_server = std::make_unique<httplib::Server>();
    httplib::Server& server = *m_server;
    server.set_payload_max_length(8u << 20);
    // A game posts every 8 s at most, so a longer keep-alive buys nothing; and Stop waits for the
    // open keep-alive connections to time out.
    server.set_keep_alive_timeout(1);
    // httplib's default (SO_REUSEPORT) lets a second collector bind the same port and take half
    // the batches into its own database; SO_REUSEADDR alone still rebinds over closed connections.
    server.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"},
                                {"Access-Control-Allow-Methods", "POST, OPTIONS"},
                                {"Access-Control-Allow-Headers", "Content-Type"},
                                {"Cache-Control", "no-store"}});
    server.Get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(m_shared->mutex);
            ++m_shared->requests;
            if (m_shared->failCount > 0) {
                --m_shared->failCount;
                res.status = m_shared->failStatus;
                res.set_content("{\"error\":\"refused for a test\"}", "application/json");
                return;
            }
        }
        const CollectorStore::Accepted accepted = m_store.Accept(req.body);
        res.status = accepted.status;
        nlohmann::json answer;
        if (accepted.status == 200) {
            answer["added"] = accepted.added;
            answer["duplicates"] = accepted.duplicates;
        } else {
            answer["error"] = accepted.error;
        }
        res.set_content(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
    });
    const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        if (error) *error = "cannot listen on " + host + ":" + std::to_string(port);
        m_server.reset();
        return false;
    }
    m_port = bound;
    m_shared->listenEnded = false;
    m_thread = std::thread([&server, shared = m_shared.get()] {
        server.listen_after_bind();
        shared->listenEnded = true;
    });
    // A stop before the thread is listening would be lost (it would then listen for ever, and
    // Stop would wait for it for ever): Start returns once it serves.
    while (!server.is_running() && !m_shared->listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void CollectorServer::Stop() {
    if (!m_server) return;
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
    m_port = 0;
}

int64_t CollectorServer::Requests() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->requests;
}

void CollectorServer::FailNext(int count, int status) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->failCount = count;
    m_shared->failStatus = status;
}

}  // namespace apogee
