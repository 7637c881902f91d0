/*
 * Sends the collector's spooled events and drop counts to ClickHouse over HTTP. Parse builds a
 * target from the sink URL, LoadCredentials fills in its user and password, and the sink then
 * takes it over. The insert methods turn rows into JSON lines and hand them, with an INSERT
 * statement, to Query, which makes the request and puts the outcome in a Result. Calls on one sink
 * share its libcurl handle, so they must not overlap.
 */
#include "collector/clickhouse_sink.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace apogee {
namespace {

// Shared by every sink in the process, so that curl_global_init runs once, whichever thread builds
// the first sink.
std::once_flag g_curlInit;

// libcurl's write callback; `into` is the string set with CURLOPT_WRITEDATA. The size is tested
// before the append, so the text can pass 1 MiB by part of one chunk, and later chunks are
// dropped. They are still reported as taken, since a different return value makes the transfer
// fail with a write error.
size_t Collect(char* data, size_t size, size_t count, void* into) {
    auto* text = static_cast<std::string*>(into);
    if (text->size() < (1u << 20)) text->append(data, size * count);
    return size * count;
}

// Accepts 1 to 64 ASCII letters, digits or '_', not starting with a digit: "events_2" passes,
// "2events" and "a.b" do not. The insert statements rely on this, as they join the names into the
// SQL without quoting.
bool IsName(const std::string& text) {
    if (text.empty() || text.size() > 64) return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return !(text[0] >= '0' && text[0] <= '9');
}

void AppendString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would be taken for a
        // control character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\u%04x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Begins with a comma, so the object must already hold a field: the row builders write "session"
// by hand first. The key is not escaped and has to be a plain literal.
void AppendField(std::string& out, const char* key, const std::string& text) {
    out += ",\"";
    out += key;
    out += "\":";
    AppendString(out, text);
}

void AppendField(std::string& out, const char* key, int64_t value) {
    out += ",\"";
    out += key;
    out += "\":";
    out += std::to_string(value);
}

// Percent-encodes each byte other than letters, digits, '-', '_' and '.', so that a statement can
// stand in a query string: "a (b" becomes "a%20%28b".
std::string UrlEncode(const std::string& text) {
    std::string out;
    char hex[4];
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.') {
            out += c;
        } else {
            std::snprintf(hex, sizeof(hex), "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::optional<ClickHouseTarget> ClickHouseTarget::Parse(const std::string& url, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::optional<ClickHouseTarget> {
        if (error) *error = "--sink " + url + ": " + why;
        return std::nullopt;
    };
    constexpr std::string_view scheme = "clickhouse://";
    if (url.compare(0, scheme.size(), scheme) != 0) return fail("must start with clickhouse://");
    const std::string rest = url.substr(scheme.size());
    if (rest.find('@') != std::string::npos)
        return fail("credentials do not go in the URL (use --sink-credentials-file or the environment)");
    const size_t slash = rest.find('/');
    const size_t question = rest.find('?');
    // The '?' must come after the slash, or the unsigned length of the database name below would
    // wrap around.
    if (slash == std::string::npos || question == std::string::npos || question < slash)
        return fail("the form is clickhouse://HOST:PORT/DATABASE?table=TABLE");
    ClickHouseTarget t;
    const std::string hostPort = rest.substr(0, slash);
    const size_t colon = hostPort.rfind(':');
    t.host = colon == std::string::npos ? hostPort : hostPort.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = hostPort.substr(colon + 1);
        char* end = nullptr;
        const long value = std::strtol(port.c_str(), &end, 10);
        if (port.empty() || *end || value < 1 || value > 65535) return fail("the port must be 1 to 65535");
        t.port = static_cast<int>(value);
    }
    if (t.host.empty()) return fail("a host is needed");
    // Query pastes the host into the request URL, so characters that could start a path, a query
    // or a port are refused.
    for (const char c : t.host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return fail("the host may hold letters, digits, '.' and '-' only");
    t.database = rest.substr(slash + 1, question - slash - 1);
    const std::string query = rest.substr(question + 1);
    // All that follows "table=" is taken as the name, so a further parameter, as in "table=a&b=1",
    // fails IsName on the '&'.
    if (query.compare(0, 6, "table=") != 0) return fail("the query must be table=TABLE");
    t.table = query.substr(6);
    if (!IsName(t.database) || !IsName(t.table))
        return fail("the database and table are names of letters, digits and '_'");
    return t;
}

// An unset variable leaves its field as it was, and a file may give just one of the two; without a
// user, Query sends no authentication. In a file the last line of a kind wins, and blanks after
// the '=' belong to the value.
bool ClickHouseTarget::LoadCredentials(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (const char* u = std::getenv("APOGEE_CLICKHOUSE_USER")) user = u;
        if (const char* p = std::getenv("APOGEE_CLICKHOUSE_PASSWORD")) password = p;
        return true;
    }
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read the credentials file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the '\r' of a CRLF file, which would otherwise become part of the
        // password.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.compare(0, 5, "user=") == 0) {
            user = line.substr(5);
        } else if (line.compare(0, 9, "password=") == 0) {
            password = line.substr(9);
        } else {
            // Names the line by number and leaves out its text, which could hold a password.
            if (error) *error = path + ":" + std::to_string(number) + ": expected user=NAME or password=SECRET";
            return false;
        }
    }
    return true;
}

// A failed curl_easy_init is not reported here: the null handle makes each Query return an error.
ClickHouseSink::ClickHouseSink(ClickHouseTarget target) : m_target(std::move(target)) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
}

ClickHouseSink::~ClickHouseSink() {
    if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

ClickHouseSink::Result ClickHouseSink::Query(const std::string& sql, const std::string& body) {
    Result result;
    auto* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        result.error = "libcurl did not start";
        return result;
    }
    // Drops the options of the previous call, such as its headers and pointers to its locals,
    // while open connections stay available for reuse.
    curl_easy_reset(curl);
    // A statement alone goes as the body; with rows, the statement goes in the URL, the rows as body.
    const std::string base = "http://" + m_target.host + ":" + std::to_string(m_target.port) + "/";
    const std::string url = body.empty() ? base : base + "?query=" + UrlEncode(sql);
    const std::string& payload = body.empty() ? sql : body;
    char message[CURL_ERROR_SIZE] = {};
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the data; `payload` refers to one of the caller's
    // strings, which outlives the transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    // An empty "Expect:" stops libcurl from asking for a 100 Continue before a large body. The
    // list has to live until the transfer ends.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!m_target.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_target.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_target.password.c_str());
    }
    const CURLcode code = curl_easy_perform(curl);
    // `message` is a local, and the handle outlives this call.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        result.error = message[0] ? message : curl_easy_strerror(code);
        return result;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    // Reached only when the server answered, so a network failure above leaves status at 0. An
    // answer other than 200 gives its first 500 bytes as the error.
    result.ok = status == 200;
    if (result.ok)
        result.body = std::move(answer);
    else
        result.error = answer.substr(0, 500);
    return result;
}

// Appends one object and a newline. ClickHouse matches the fields by name, so a key added or
// renamed here needs the same change in kEventColumns.
void ClickHouseSink::AppendEventRow(std::string& out, const CollectorStore::SpooledEvent& row) {
    const AnalyticsRecord& r = row.record;
    out += "{\"session\":";
    AppendString(out, r.session);
    AppendField(out, "seq", r.seq);
    AppendField(out, "install", r.install);
    AppendField(out, "sdk", r.sdk);
    AppendField(out, "event", r.event);
    AppendField(out, "level", r.level);
    AppendField(out, "attempt", int64_t{r.attempt});
    AppendField(out, "play_ms", r.playMs);
    AppendField(out, "client_time", r.timeMs);
    AppendField(out, "version", r.version);
    AppendField(out, "build", r.build);
    AppendField(out, "platform", r.platform);
    AppendField(out, "os", r.os);
    AppendField(out, "lang", r.lang);
    AppendField(out, "received_ms", row.receivedMs);
    out += "}\n";
}

std::string ClickHouseSink::EventsJsonEachRow(const std::vector<CollectorStore::SpooledEvent>& rows) {
    std::string out;
    out.reserve(rows.size() * 330);
    for (const CollectorStore::SpooledEvent& row : rows) AppendEventRow(out, row);
    return out;
}

ClickHouseSink::Result ClickHouseSink::InsertEvents(const std::vector<CollectorStore::SpooledEvent>& rows) {
    return InsertEventRows(EventsJsonEachRow(rows));
}

ClickHouseSink::Result ClickHouseSink::InsertEventRows(const std::string& jsonEachRow) {
    return Query(
        "INSERT INTO " + m_target.database + "." + m_target.table + " (" + kEventColumns + ") FORMAT JSONEachRow",
        jsonEachRow);
}

ClickHouseSink::Result ClickHouseSink::InsertDrops(const std::vector<CollectorStore::SpooledDrop>& rows) {
    std::string body;
    for (const CollectorStore::SpooledDrop& d : rows) {
        body += "{\"session\":";
        AppendString(body, d.session);
        AppendField(body, "first_seq", d.firstSeq);
        AppendField(body, "dropped", d.dropped);
        AppendField(body, "received_ms", d.receivedMs);
        body += "}\n";
    }
    return Query("INSERT INTO " + m_target.database + "." + m_target.table +
                     "_drops (session, first_seq, dropped, received_ms) FORMAT JSONEachRow",
                 body);
}

}  // namespace apogee
