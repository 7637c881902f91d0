#pragma once
// RawHttpClient: a TCP connection to the collector that sends exactly the bytes a test gives it,
// from a chosen local address (any of 127.0.0.0/8), and reads what comes back: for the hostile
// clients the collector must survive (a byte at a time, chunked bodies, many connections).

#include <string>
#include <string_view>

namespace apogee::test {

class RawHttpClient {
public:
    // Connects to 127.0.0.1:port from `from` (e.g. "127.0.0.2").
    RawHttpClient(int port, const char* from = "127.0.0.1");
    ~RawHttpClient();
    RawHttpClient(const RawHttpClient&) = delete;
    RawHttpClient& operator=(const RawHttpClient&) = delete;

    bool Connected() const { return m_fd >= 0; }
    // False once the peer has closed or reset the connection.
    bool Send(std::string_view bytes);
    // Reads until one whole response (head and Content-Length body) has arrived, the peer closes,
    // or `seconds` pass; what arrived.
    std::string ReadResponse(double seconds = 10);
    // The status of a response text ("HTTP/1.1 413 ..." -> 413), 0 for none.
    static int Status(const std::string& response);
    static std::string Body(const std::string& response);
    // True when the peer closed the connection within `seconds` (the read side sees the end).
    bool ClosedWithin(double seconds);

private:
    int m_fd = -1;
    std::string m_pending;
};

// A POST of `body` to /collect with the given extra header lines (each ending in \r\n).
std::string PostRequest(std::string_view body, std::string_view headers = {});

}  // namespace apogee::test
