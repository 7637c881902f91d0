/*
 * Exchanges raw HTTP text with a local server over a blocking TCP socket. ReadResponse and
 * ClosedWithin share m_pending, the bytes received but not yet returned, so data read by one is
 * still there for the other. PostRequest builds text for Send, and Status and Body take apart what
 * ReadResponse returns.
 */
#include "raw_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <utility>

namespace apogee::test {

RawHttpClient::RawHttpClient(int port, const char* from) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    // The port stays 0, so the system picks a free one; binding before connect is what fixes the
    // source address.
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        connect(m_fd, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0) {
        // Leaves -1 behind, which Connected reports as a failure and the destructor skips.
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
}

RawHttpClient::~RawHttpClient() {
    if (m_fd >= 0) close(m_fd);
}

bool RawHttpClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test process. A send may take only part of the bytes, hence
        // the loop.
        const ssize_t sent = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

std::string RawHttpClient::ReadResponse(double seconds) {
    // One deadline for the whole call: bytes that trickle in do not extend it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string& in = m_pending;
    char buffer[65536];
    for (;;) {
        const size_t head = in.find("\r\n\r\n");
        if (head != std::string::npos) {
            size_t length = 0;
            const size_t at = in.find("Content-Length: ");
            // A match beyond the head belongs to the body and is ignored; without the header the
            // length stays 0. The 16 skips "Content-Length: ".
            if (at != std::string::npos && at < head) length = std::strtoul(in.c_str() + at + 16, nullptr, 10);
            if (in.size() >= head + 4 + length) {
                std::string response = in.substr(0, head + 4 + length);
                // Bytes past this response stay for the next call. With head at 40 and a length of
                // 5, 49 bytes go.
                in.erase(0, head + 4 + length);
                // A 100 Continue is not the answer.
                if (Status(response) == 100) continue;
                return response;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t got = recv(m_fd, buffer, sizeof(buffer), 0);
        if (got <= 0) break;
        in.append(buffer, static_cast<size_t>(got));
    }
    // On timeout, close or error, hands over the incomplete text and empties the buffer.
    return std::exchange(in, std::string());
}

bool RawHttpClient::ClosedWithin(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        const ssize_t got = recv(m_fd, buffer, sizeof(buffer), 0);
        // An orderly end (0) and an error such as a reset (-1) both count as closed.
        if (got <= 0) return true;
        m_pending.append(buffer, static_cast<size_t>(got));
    }
}

int RawHttpClient::Status(const std::string& response) {
    // The prefix takes 9 characters and the status code 3, hence at least 12.
    if (response.compare(0, 9, "HTTP/1.1 ") != 0 || response.size() < 12) return 0;
    return std::atoi(response.c_str() + 9);
}

std::string RawHttpClient::Body(const std::string& response) {
    const size_t head = response.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : response.substr(head + 4);
}

std::string PostRequest(std::string_view body, std::string_view headers) {
    // The extra headers go before Content-Length, which is counted from the body: "abc" gives 3.
    return "POST /collect HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n" + std::string(headers) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

}  // namespace apogee::test
