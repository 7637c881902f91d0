#pragma once
// HttpListener: the collector's HTTP/1.1 front, built to face the internet. One thread polls
// every connection without blocking, so a client that sends a byte at a time holds nothing but
// its own socket; each request must arrive whole within `requestSeconds` of its first byte, an
// idle kept-alive connection is closed after `idleSeconds`, and one address holds at most
// `maxConnectionsPerAddress` connections (the next is answered 503 and closed). A body is cut at
// `maxBodyBytes` whatever its transfer encoding (413: Content-Length past it, or chunks adding up
// past it). Sockets are TCP_NODELAY, so answers on kept-alive connections leave at once.
//
// Complete requests go to a few worker threads that run the handler (parsing a batch is the costly
// part, and runs in parallel there; the store serialises its commits); the answer goes back to the
// polling thread, which writes it. A connection waits for its answer before its next request is
// read. Past `maxPendingRequests` waiting for a worker, a request is answered 503 at once.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace apogee {

struct HttpRequest {
    std::string method;                                        // upper case as sent ("POST")
    std::string path;                                          // the target up to '?'
    std::string query;                                         // after '?', undecoded
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string peer;  // the client's address ("127.0.0.1")

    // The first header of that (lower-case) name, or empty.
    std::string_view Header(std::string_view lowerName) const;
    // A query parameter's value (percent-decoded), or empty.
    std::string QueryValue(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpLimits {
    size_t maxHeaderBytes = 16 << 10;
    size_t maxBodyBytes = 8 << 20;
    double requestSeconds = 10;
    double idleSeconds = 5;
    int maxConnectionsPerAddress = 32;
    int maxConnections = 4096;
    int maxPendingRequests = 256;
    int workers = 0;  // 0: two to four, by the machine's cores
};

class HttpListener {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpListener(Handler handler, HttpLimits limits, std::vector<std::pair<std::string, std::string>> defaultHeaders);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds host:port (0: a free port) and starts the polling thread; false with `error` set when
    // the address cannot be bound (a port another process listens on included: no SO_REUSEPORT).
    bool Start(const std::string& host, int port, std::string* error);
    // Closes the listening socket and every connection; waits for the thread.
    void Stop();
    int Port() const { return m_port; }

    static const char* StatusText(int status);

private:
    struct Job {
        uint64_t connection = 0;
        bool keepAlive = true;
        HttpRequest request;
        HttpResponse response;
    };
    void Run();
    void Work();
    // Hands a request to the workers; false when too many wait already.
    bool Dispatch(uint64_t connection, HttpRequest request, bool keepAlive);

    Handler m_handler;
    HttpLimits m_limits;
    std::vector<std::pair<std::string, std::string>> m_defaultHeaders;
    int m_listenFd = -1;
    int m_wakeFd = -1;  // an eventfd that Stop writes to
    int m_doneFd = -1;  // an eventfd the workers write to when an answer is ready
    int m_port = 0;
    std::thread m_thread;
    std::vector<std::thread> m_workers;
    std::mutex m_jobsMutex;
    std::condition_variable m_jobsReady;
    std::deque<Job> m_jobs;
    std::deque<Job> m_done;
    bool m_stopping = false;
};

}  // namespace apogee
