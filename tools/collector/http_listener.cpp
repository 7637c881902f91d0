/*
 * Serves HTTP/1.1 with one thread that does the socket work in a poll loop and a few workers that
 * run the handler. Run accepts connections, feeds their bytes to a parser and passes each whole
 * request to Dispatch, which queues it in m_jobs. Work takes it from there, calls the handler and
 * puts the answer in m_done, and Run writes it out. The two queues and m_stopping are shared under
 * m_jobsMutex; connections belong to Run alone. Two eventfds wake the poll: m_wakeFd for Stop,
 * m_doneFd for finished answers.
 */
#include "collector/http_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <list>
#include <map>

#include "collector/http_request_parser.h"

namespace apogee {
namespace {

using Clock = std::chrono::steady_clock;

// The limits are fractional seconds, which the clock's whole ticks do not take without a cast.
Clock::time_point After(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// State of one client socket, touched only by the Run thread. It moves from reading to waiting for
// a worker to writing, then back to reading or on to lingering. `fd` is closed by Run's `drop`,
// not by a destructor.
struct Connection {
    Connection(uint64_t number, int socket, std::string address, const HttpLimits& limits)
        : id(number), fd(socket), peer(std::move(address)), parser(limits.maxHeaderBytes, limits.maxBodyBytes) {}
    uint64_t id;
    int fd;
    std::string peer;
    HttpRequestParser parser;
    std::string out;  // bytes still to write
    bool closeAfterWrite = false;
    bool lingering = false;  // answered and shut for writing: what still comes is read and dropped
    bool continueSent = false;
    bool answering = false;  // `out` holds an answer (not only a 100 Continue)
    bool waiting = false;    // a worker has its request
    Clock::time_point deadline;
};

std::string Serialize(const HttpResponse& response, const std::vector<std::pair<std::string, std::string>>& defaults,
                      bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + HttpListener::StatusText(response.status);
    out += "\r\n";
    for (const auto& [name, value] : defaults) out += name + ": " + value + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    // An empty 204 goes out without Content-Type and Content-Length. Other empty answers still
    // state a length of 0, or a client on a kept connection could not tell where the answer ends.
    if (!response.body.empty() || response.status != 204) {
        if (!response.contentType.empty()) out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += response.body;
    return out;
}

// Only quotes and backslashes are escaped, so a reason must not contain control characters such as
// line breaks.
std::string ErrorBody(const std::string& reason) {
    std::string escaped;
    for (const char c : reason) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "{\"error\":\"" + escaped + "\"}";
}

}  // namespace

HttpListener::HttpListener(Handler handler, HttpLimits limits,
                           std::vector<std::pair<std::string, std::string>> defaultHeaders)
    : m_handler(std::move(handler)), m_limits(limits), m_defaultHeaders(std::move(defaultHeaders)) {}

HttpListener::~HttpListener() { Stop(); }

const char* HttpListener::StatusText(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

bool HttpListener::Start(const std::string& host, int port, std::string* error) {
    // Makes a second Start a restart: the old threads and sockets are gone before new ones are
    // made.
    Stop();
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        if (m_listenFd >= 0) close(m_listenFd);
        m_listenFd = -1;
        return false;
    };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return fail("cannot listen on " + host + ":" + service);
    // Only the first address found is tried. The socket must be non-blocking, because Run calls
    // accept4 until it fails and would otherwise hang there.
    m_listenFd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int yes = 1;
    // SO_REUSEADDR rebinds over connections left closing; no SO_REUSEPORT, so a second collector
    // cannot share the port (and half the batches).
    if (m_listenFd >= 0) setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    const bool bound =
        m_listenFd >= 0 && bind(m_listenFd, found->ai_addr, found->ai_addrlen) == 0 && listen(m_listenFd, 512) == 0;
    freeaddrinfo(found);
    if (!bound) return fail("cannot listen on " + host + ":" + service);
    sockaddr_storage local{};
    socklen_t length = sizeof(local);
    // Asks the system for the real port, which `port` does not tell when it is 0.
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&local), &length);
    m_port = local.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_doneFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0 || m_doneFd < 0) return fail("cannot listen on " + host + ":" + service + ": no eventfd");
    // Cleared before the workers start, since after a Stop it is still true and they would return
    // at once.
    m_stopping = false;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // A limit of 0 or less means one worker per core, kept between 2 and 4: 16 cores give 4, and
    // an unknown count, reported as 0, gives 2.
    const int workers = m_limits.workers > 0 ? m_limits.workers : std::clamp(cores, 2, 4);
    for (int i = 0; i < workers; ++i) m_workers.emplace_back([this] { Work(); });
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The order matters. The poll thread ends first, so no new jobs are queued; then the workers
// finish the request in hand and end; only then are the descriptors closed, because a worker may
// still write to m_doneFd. Without a running thread it does nothing, so a repeated call is
// harmless.
void HttpListener::Stop() {
    if (!m_thread.joinable()) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof(one));
    m_thread.join();
    {
        // Set under the mutex so that a worker between its check and its sleep cannot miss the
        // notification.
        std::lock_guard lock(m_jobsMutex);
        m_stopping = true;
    }
    m_jobsReady.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    m_workers.clear();
    m_jobs.clear();
    m_done.clear();
    close(m_listenFd);
    close(m_wakeFd);
    close(m_doneFd);
    m_listenFd = m_wakeFd = m_doneFd = -1;
    m_port = 0;
}

void HttpListener::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_jobsMutex);
            m_jobsReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Stopping goes before pending work: requests still queued are not handled.
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock and on several workers at once, so the handler must itself be fit
        // for concurrent calls.
        job.response = m_handler(job.request);
        // Frees the body now, so that a finished job does not hold it while it waits in m_done.
        job.request = {};
        {
            std::lock_guard lock(m_jobsMutex);
            m_done.push_back(std::move(job));
        }
        // Written after the push, so that Run finds the job when it wakes.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_doneFd, &one, sizeof(one));
    }
}

// Returns false when maxPendingRequests jobs already wait; requests the workers have taken out do
// not count. The request is taken by value, so after a refusal the caller no longer has it.
bool HttpListener::Dispatch(uint64_t connection, HttpRequest request, bool keepAlive) {
    {
        std::lock_guard lock(m_jobsMutex);
        if (static_cast<int>(m_jobs.size()) >= m_limits.maxPendingRequests) return false;
        Job job;
        job.connection = connection;
        job.keepAlive = keepAlive;
        job.request = std::move(request);
        m_jobs.push_back(std::move(job));
    }
    m_jobsReady.notify_one();
    return true;
}

void HttpListener::Run() {
    // A list, because `order` and `byId` keep iterators that must survive the adding and dropping
    // of other connections.
    std::list<Connection> connections;
    std::map<std::string, int> perAddress;
    std::map<uint64_t, std::list<Connection>::iterator> byId;
    // Answers find their connection by this number and not by its descriptor, which the system
    // reuses: a late answer must not reach a new client.
    uint64_t nextId = 1;
    const auto drop = [&](std::list<Connection>::iterator it) {
        close(it->fd);
        // The entry goes with the address's last connection, so the map does not grow with each
        // address ever seen.
        if (--perAddress[it->peer] <= 0) perAddress.erase(it->peer);
        byId.erase(it->id);
        return connections.erase(it);
    };
    // Queues an answer; a failed or closing connection then lingers to let the client read it.
    const auto answer = [&](Connection& c, const HttpResponse& response, bool keepAlive) {
        c.out += Serialize(response, m_defaultHeaders, keepAlive);
        c.closeAfterWrite = !keepAlive;
        c.answering = true;
    };
    // A whole request: to a worker, the connection waiting for the answer.
    const auto handle = [&](Connection& c) {
        HttpRequest& request = c.parser.Request();
        request.peer = c.peer;
        if (Dispatch(c.id, std::move(request), c.parser.KeepAlive())) {
            c.waiting = true;
            // The deadline is not enforced while a worker has the request, but it still sets the
            // poll timeout: a passed one would wake the loop every millisecond.
            c.deadline = After(3600);
        } else {
            answer(c, {503, "application/json", ErrorBody("the collector is busy"), {{"Retry-After", "2"}}}, false);
        }
    };
    std::vector<pollfd> fds;
    std::vector<std::list<Connection>::iterator> order;
    char buffer[64 << 10];
    for (;;) {
        // Rebuilt on each turn. The first three places are fixed, so the connection in order[i]
        // has its result in fds[i + 3].
        fds.clear();
        order.clear();
        fds.push_back({m_wakeFd, POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        fds.push_back({m_doneFd, POLLIN, 0});
        auto soonest = Clock::now() + std::chrono::seconds(60);
        for (auto it = connections.begin(); it != connections.end(); ++it) {
            // A connection is polled for one direction at a time: nothing new is read while output
            // is unsent, and nothing at all is asked for while a worker has its request.
            const short events = static_cast<short>(it->waiting ? 0 : it->out.empty() ? POLLIN : POLLOUT);
            fds.push_back({it->fd, events, 0});
            order.push_back(it);
            if (it->deadline < soonest) soonest = it->deadline;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - Clock::now()).count();
        // The cast cuts off part of a millisecond; the added 1 keeps the loop from spinning with a
        // timeout of 0 just before a deadline.
        const int ready = poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(0, wait) + 1));
        // After an interrupted poll the revents are still 0, so the turn only checks deadlines.
        if (ready < 0 && errno != EINTR) break;
        if (fds[0].revents) break;
        if (fds[2].revents & POLLIN) {
            uint64_t count = 0;
            // Read before the swap: a job finished in between then signals again. The other way
            // round its signal could be cleared while the job stayed in m_done. One read clears
            // the count of several jobs, and the swap takes them all.
            [[maybe_unused]] const ssize_t got = read(m_doneFd, &count, sizeof(count));
            std::deque<Job> done;
            {
                std::lock_guard lock(m_jobsMutex);
                done.swap(m_done);
            }
            for (Job& job : done) {
                const auto found = byId.find(job.connection);
                if (found == byId.end()) continue;  // the client went away meanwhile
                Connection& c = *found->second;
                c.waiting = false;
                answer(c, job.response, job.keepAlive);
            }
        }
        const auto now = Clock::now();

        // Each connection may write, then read, then be checked against its deadline; it is
        // dropped only at the end of its turn, so `c` stays valid throughout.
        for (size_t i = 0; i < order.size(); ++i) {
            auto it = order[i];
            Connection& c = *it;
            const short revents = fds[i + 3].revents;
            // A connection waiting for its answer is not polled for input; a hang-up still shows.
            bool gone = (revents & (POLLERR | POLLNVAL)) != 0 || (c.waiting && (revents & POLLHUP));
            if (!gone && (revents & POLLOUT)) {
                // MSG_NOSIGNAL turns a write to a closed connection into an error; without it
                // SIGPIPE would by default end the process.
                const ssize_t sent = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
                // A send may take only part of the output; the rest waits for the next POLLOUT.
                if (sent > 0) c.out.erase(0, static_cast<size_t>(sent));
                if (sent < 0 && errno != EAGAIN && errno != EINTR) gone = true;
                // After a lone 100 Continue `answering` is false, and the connection simply goes
                // back to reading the body.
                if (!gone && c.out.empty() && c.answering) {
                    c.answering = false;
                    if (c.closeAfterWrite) {
                        // Closing at once with input unread can make TCP reset the connection and
                        // destroy the answer before the client has read it. So only the sending
                        // side is shut, and input is drained for up to 2 seconds.
                        shutdown(c.fd, SHUT_WR);
                        c.lingering = true;
                        c.deadline = After(2);
                    } else {
                        // The next pipelined request, if one already waits.
                        c.deadline = After(c.parser.Idle() ? m_limits.idleSeconds : m_limits.requestSeconds);
                        c.continueSent = false;
                        const auto state = c.parser.Next();
                        if (state == HttpRequestParser::State::Complete) {
                            handle(c);
                        } else if (state == HttpRequestParser::State::Failed) {
                            answer(c, {c.parser.FailStatus(), "application/json", ErrorBody(c.parser.FailReason()), {}},
                                   false);
                        }
                    }
                }
            }
            // Skipped while output is pending, which includes an answer queued a few lines above.
            // At most 64 KiB is read per turn, so one fast sender cannot keep the loop from the
            // others.
            if (!gone && !c.waiting && (revents & (POLLIN | POLLHUP)) && c.out.empty()) {
                const ssize_t got = recv(c.fd, buffer, sizeof(buffer), 0);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                    gone = true;
                } else if (got > 0 && !c.lingering) {
                    // Noted before Feed, which may change it. Later pieces of the same request do
                    // not renew the deadline, so sending a byte now and then does not buy more
                    // time.
                    const bool wasIdle = c.parser.Idle();
                    const auto state = c.parser.Feed(std::string_view(buffer, static_cast<size_t>(got)));
                    // The whole request must arrive within requestSeconds of its first byte.
                    if (wasIdle) c.deadline = After(m_limits.requestSeconds);
                    if (state == HttpRequestParser::State::Complete) {
                        handle(c);
                    } else if (state == HttpRequestParser::State::Failed) {
                        answer(c, {c.parser.FailStatus(), "application/json", ErrorBody(c.parser.FailReason()), {}},
                               false);
                    } else if (c.parser.HeadDone() && c.parser.WantsContinue() && !c.continueSent) {
                        // Added to `out` directly and not through `answer`, so that it is not
                        // taken for the final answer.
                        c.out += "HTTP/1.1 100 Continue\r\n\r\n";
                        c.continueSent = true;
                    }
                }
            }
            if (!gone && !c.waiting && now >= c.deadline) {
                // Closed without a word when no request has begun, when the client has not taken
                // its output, or when lingering is over. Only a half-received request gets a 408.
                if (c.lingering || c.parser.Idle() || !c.out.empty()) {
                    gone = true;
                } else {
                    answer(c, {408, "application/json", ErrorBody("the request did not arrive in time"), {}}, false);
                    // Time to write the 408; if it passes with output still unsent, the check
                    // above closes the connection.
                    c.deadline = After(2);
                }
            }
            if (gone) drop(it);
        }

        // New connections are added after the loop over the old ones, as they have no place in
        // this turn's `fds` and `order`.
        if (fds[1].revents & POLLIN) {
            // At most 64 per turn, so a rush of new clients does not hold up existing ones; the
            // rest stay in the backlog for the next poll.
            for (int accepted = 0; accepted < 64; ++accepted) {
                sockaddr_storage from{};
                socklen_t length = sizeof(from);
                const int fd =
                    accept4(m_listenFd, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                char host[INET6_ADDRSTRLEN] = "";
                if (from.ss_family == AF_INET6)
                    inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&from)->sin6_addr, host, sizeof(host));
                else
                    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&from)->sin_addr, host, sizeof(host));
                int yes = 1;
                // Small answers leave at once and are not held back to be joined with later data.
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
                int& count = perAddress[host];
                connections.emplace_back(nextId++, fd, host, m_limits);
                // Refused connections are counted too, since `drop` takes one off for each
                // connection it closes.
                ++count;
                byId[connections.back().id] = std::prev(connections.end());
                Connection& c = connections.back();
                c.deadline = After(m_limits.idleSeconds);
                // The new connection is already in both counts, so with a limit of 8 the ninth is
                // refused. It gets its 503 through the normal write and linger path, before any
                // request is read.
                if (count > m_limits.maxConnectionsPerAddress ||
                    static_cast<int>(connections.size()) > m_limits.maxConnections) {
                    HttpResponse busy{503,
                                      "application/json",
                                      ErrorBody("too many connections from this address"),
                                      {{"Retry-After", "5"}}};
                    answer(c, busy, false);
                    c.deadline = After(2);
                }
            }
        }
    }
    // Reached on Stop or a failed poll: open connections are closed without their pending answers.
    for (auto it = connections.begin(); it != connections.end();) it = drop(it);
}

}  // namespace apogee
