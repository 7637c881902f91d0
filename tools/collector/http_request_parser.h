#pragma once
// HttpRequestParser: reads one HTTP/1.x request at a time from the bytes a connection delivers,
// in pieces of any size, without recursion or unbounded buffering: the head is capped at
// `maxHeaderBytes`, the body at `maxBodyBytes` whether it comes with a Content-Length or in
// chunks (each chunk's size line is checked before its data is kept). Content-Length together
// with Transfer-Encoding, a transfer encoding other than chunked, or a malformed head is a 400;
// a body past the cap is a 413; a head past its cap a 431.

#include <cstddef>
#include <string>
#include <string_view>

#include "collector/http_listener.h"

namespace apogee {

class HttpRequestParser {
public:
    enum class State { NeedMore, Complete, Failed };

    HttpRequestParser(size_t maxHeaderBytes, size_t maxBodyBytes)
        : m_maxHead(maxHeaderBytes), m_maxBody(maxBodyBytes) {}

    // Takes more bytes. Complete: Request() holds one request and the bytes after it wait for
    // the next (call Next). Failed: FailStatus() and FailReason() say why; the connection ends.
    State Feed(std::string_view bytes);
    // Starts the next request with whatever was left over (a pipelined request).
    State Next();

    const HttpRequest& Request() const { return m_request; }
    HttpRequest& Request() { return m_request; }
    int FailStatus() const { return m_failStatus; }
    const std::string& FailReason() const { return m_failReason; }
    // True once the head of the current request has arrived (a client that sent it waits for an
    // answer to "Expect: 100-continue").
    bool HeadDone() const { return m_phase != Phase::Head; }
    bool WantsContinue() const { return m_wantsContinue; }
    bool KeepAlive() const { return m_keepAlive; }
    // True while no byte of a next request has arrived.
    bool Idle() const { return m_phase == Phase::Head && m_buffer.empty(); }

private:
    enum class Phase { Head, FixedBody, ChunkSize, ChunkData, ChunkDataEnd, Trailer, Done };

    State Advance();
    State Fail(int status, std::string reason);
    bool ParseHead(std::string_view head);

    size_t m_maxHead;
    size_t m_maxBody;
    std::string m_buffer;  // bytes not yet consumed
    Phase m_phase = Phase::Head;
    HttpRequest m_request;
    size_t m_remaining = 0;  // of the fixed body or of the current chunk
    bool m_wantsContinue = false;
    bool m_keepAlive = true;
    int m_failStatus = 0;
    std::string m_failReason;
};

}  // namespace apogee
