/*
 * Turns the bytes of one connection into HttpRequest values with a state machine that keeps its
 * place between calls. Feed appends to a single buffer, and Advance consumes that buffer from the
 * front, phase by phase, until the bytes run out, a request is whole or a check fails. ParseHead
 * fills the request from the head, whose headers then choose between a counted body, a chunked one
 * and none. After Complete, the caller must take the request and call Next before further bytes
 * are parsed; after a failure, Feed keeps answering Failed.
 */
#include "collector/http_request_parser.h"

#include <algorithm>
#include <cstdint>

namespace apogee {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Whole decimal or hex numbers only, refused (false) before they could wrap.
bool ParseSize(std::string_view text, int base, size_t limit, size_t& out, bool& tooBig) {
    tooBig = false;
    // Text over 32 characters counts as too big without being read, so a long run of leading zeros
    // is refused as well.
    if (text.empty() || text.size() > 32) {
        tooBig = !text.empty();
        return false;
    }
    uint64_t value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checked after each digit, so the value never goes more than one digit past the limit.
        // With a limit of 8388608, "8388609" stands at 838860 before its last digit and is refused
        // as soon as that is added.
        if (value > limit) {
            tooBig = true;
            return false;
        }
    }
    out = static_cast<size_t>(value);
    return true;
}

}  // namespace

// The nonzero status is what marks the parser as failed: Feed tests it before it takes any bytes.
// Unparsed input is dropped here because nothing after a framing error can be located reliably.
HttpRequestParser::State HttpRequestParser::Fail(int status, std::string reason) {
    m_failStatus = status;
    m_failReason = std::move(reason);
    m_buffer.clear();
    return State::Failed;
}

HttpRequestParser::State HttpRequestParser::Feed(std::string_view bytes) {
    if (m_failStatus) return State::Failed;
    m_buffer.append(bytes);
    return Advance();
}

// Resets what belongs to one request but leaves m_buffer alone, since it may already hold the next
// request, even a whole one; hence Advance runs at once and may return Complete without another
// Feed. References into the old request are stale afterwards.
HttpRequestParser::State HttpRequestParser::Next() {
    m_request = {};
    m_phase = Phase::Head;
    m_remaining = 0;
    m_wantsContinue = false;
    m_keepAlive = true;
    return Advance();
}

// Expects the head with the CRLF of its last line but without the blank line. For "GET /a?x=1
// HTTP/1.1" the spaces are at 3 and 10, which gives the target "/a?x=1", then the path "/a" and
// the query "x=1".
bool HttpRequestParser::ParseHead(std::string_view head) {
    const size_t lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) return false;
    m_request.method = std::string(line.substr(0, sp1));
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    // A third space in the request line ends up in the version, so it fails this comparison.
    if (m_request.method.empty() || target.empty() || (version != "HTTP/1.1" && version != "HTTP/1.0")) return false;
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    const size_t q = target.find('?');
    m_request.path = std::string(target.substr(0, q));
    m_request.query = q == std::string_view::npos ? std::string() : std::string(target.substr(q + 1));
    m_keepAlive = version == "HTTP/1.1";
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        const std::string_view field = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        if (field.empty()) continue;
        const size_t colon = field.find(':');
        if (colon == 0 || colon == std::string_view::npos) return false;
        const std::string_view name = field.substr(0, colon);
        // Refuses "Name : value", and also a continuation line that starts with a space or tab and
        // has a colon; one without a colon has already failed above.
        if (name.find_first_of(" \t") != std::string_view::npos) return false;
        m_request.headers.emplace_back(Lower(name), std::string(Trim(field.substr(colon + 1))));
    }
    return true;
}

HttpRequestParser::State HttpRequestParser::Advance() {
    // A break below leaves only the switch, so the next phase runs straight away on the bytes
    // still buffered; the loop ends only through a return.
    for (;;) {
        switch (m_phase) {
            case Phase::Head: {
                const size_t end = m_buffer.find("\r\n\r\n");
                if (end == std::string::npos) {
                    if (m_buffer.size() > m_maxHead) return Fail(431, "the request head is too large");
                    return State::NeedMore;
                }
                // The test above covers only a head still without its end. One that arrives whole
                // in a single piece is measured here, blank line included, and body bytes behind
                // it do not count.
                if (end + 4 > m_maxHead) return Fail(431, "the request head is too large");
                if (!ParseHead(std::string_view(m_buffer).substr(0, end + 2)))
                    return Fail(400, "the request head is malformed");
                // Safe to erase at this point because ParseHead copied all it needs into strings;
                // the views taken below point into m_request, not into the buffer.
                m_buffer.erase(0, end + 4);
                const std::string connection = Lower(m_request.Header("connection"));
                if (connection.find("close") != std::string::npos) m_keepAlive = false;
                // Overrides the default set by the version: HTTP/1.1 stays open, HTTP/1.0 closes.
                // If the header names both, keep-alive wins because it is tested last.
                if (connection.find("keep-alive") != std::string::npos) m_keepAlive = true;
                m_wantsContinue = Lower(m_request.Header("expect")) == "100-continue";
                const std::string_view length = m_request.Header("content-length");
                const std::string encoding = Lower(m_request.Header("transfer-encoding"));
                // The two headers could disagree about where the body ends, and with it where the
                // next request starts.
                if (!length.empty() && !encoding.empty())
                    return Fail(400, "Content-Length and Transfer-Encoding together are refused");
                if (!encoding.empty()) {
                    if (encoding != "chunked") return Fail(400, "only the chunked transfer encoding is taken");
                    m_phase = Phase::ChunkSize;
                } else if (!length.empty()) {
                    bool tooBig = false;
                    if (!ParseSize(length, 10, m_maxBody, m_remaining, tooBig))
                        return tooBig ? Fail(413, "the body is larger than " + std::to_string(m_maxBody) + " bytes")
                                      : Fail(400, "Content-Length is not a number");
                    m_phase = Phase::FixedBody;
                } else {
                    m_phase = Phase::Done;
                }
                break;
            }
            case Phase::FixedBody: {
                // Takes no more than the body's share, so pipelined bytes stay buffered. A length
                // of 0 takes nothing and goes straight to Done.
                const size_t take = std::min(m_remaining, m_buffer.size());
                m_request.body.append(m_buffer, 0, take);
                m_buffer.erase(0, take);
                m_remaining -= take;
                if (m_remaining > 0) return State::NeedMore;
                m_phase = Phase::Done;
                break;
            }
            case Phase::ChunkSize: {
                const size_t end = m_buffer.find("\r\n");
                if (end == std::string::npos) {
                    if (m_buffer.size() > 256) return Fail(400, "a chunk size line is malformed");
                    return State::NeedMore;
                }
                std::string_view line = std::string_view(m_buffer).substr(0, end);
                line = Trim(line.substr(0, line.find(';')));  // chunk extensions are ignored
                bool tooBig = false;
                // Cannot go below zero, as each earlier chunk was itself held to the room left.
                // With a cap of 8388608 and 8388600 bytes held, the room is 8: a size of "8"
                // passes and "9" is a 413. The closing "0" passes even when no room is left.
                const size_t room = m_maxBody - m_request.body.size();
                if (!ParseSize(line, 16, room, m_remaining, tooBig))
                    return tooBig ? Fail(413, "the body is larger than " + std::to_string(m_maxBody) + " bytes")
                                  : Fail(400, "a chunk size is not a hex number");
                // The line is a view into this buffer, so it must be parsed before the erase.
                m_buffer.erase(0, end + 2);
                m_phase = m_remaining == 0 ? Phase::Trailer : Phase::ChunkData;
                break;
            }
            case Phase::ChunkData: {
                const size_t take = std::min(m_remaining, m_buffer.size());
                m_request.body.append(m_buffer, 0, take);
                m_buffer.erase(0, take);
                m_remaining -= take;
                if (m_remaining > 0) return State::NeedMore;
                m_phase = Phase::ChunkDataEnd;
                break;
            }
            case Phase::ChunkDataEnd:
                // The CRLF may be split between two Feed calls, so both bytes are awaited before
                // they are compared.
                if (m_buffer.size() < 2) return State::NeedMore;
                if (m_buffer.compare(0, 2, "\r\n") != 0) return Fail(400, "a chunk does not end with CRLF");
                m_buffer.erase(0, 2);
                m_phase = Phase::ChunkSize;
                break;
            case Phase::Trailer: {
                // Trailer fields are skipped; an empty line ends the body.
                const size_t end = m_buffer.find("\r\n");
                if (end == std::string::npos) {
                    if (m_buffer.size() > m_maxHead) return Fail(431, "the trailer is too large");
                    return State::NeedMore;
                }
                m_buffer.erase(0, end + 2);
                // After "0\r\n" the buffer of a body without trailer fields starts with "\r\n", so
                // the end is found at 0 at once.
                if (end == 0) m_phase = Phase::Done;
                break;
            }
            case Phase::Done:
                // The phase stays Done, so bytes fed before Next only pile up in the buffer and
                // Complete is returned again for the same request.
                return State::Complete;
        }
    }
}

// The view points into the stored headers and lasts only as long as they are unchanged. A missing
// header and one with an empty value look the same.
std::string_view HttpRequest::Header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return value;
    return {};
}

std::string HttpRequest::QueryValue(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const size_t eq = pair.find('=');
        // Names are compared undecoded, and the first match wins: "a=1&a=2" gives "1" for "a". A
        // name without '=' gives an empty value.
        if (pair.substr(0, eq) != name) continue;
        const std::string_view raw = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            const auto hex = [](char c) {
                return c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
            };
            // An escape that is cut short or not hex is kept as it stands: "a%20b+c" becomes "a b
            // c", while "%4" stays "%4".
            if (raw[i] == '%' && i + 2 < raw.size() && hex(raw[i + 1]) >= 0 && hex(raw[i + 2]) >= 0) {
                out += static_cast<char>(hex(raw[i + 1]) * 16 + hex(raw[i + 2]));
                i += 2;
            } else {
                out += raw[i] == '+' ? ' ' : raw[i];
            }
        }
        return out;
    }
    return {};
}

}  // namespace apogee
