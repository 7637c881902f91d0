#pragma once
// HttpPoster: one libcurl handle that POSTs a JSON body and reports the HTTP status. Used from
// the analytics worker thread only (a handle is not shared between threads). Only http and https
// are spoken; redirects are not followed (a collector answers where it is asked).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace apogee {

struct HttpResult {
    int status = 0;     // the HTTP status; 0 when no answer came (network error, timeout, abort)
    std::string error;  // what went wrong when status is 0
};

class HttpPoster {
public:
    HttpPoster();
    ~HttpPoster();
    HttpPoster(const HttpPoster&) = delete;
    HttpPoster& operator=(const HttpPoster&) = delete;

    // Sends `body` as application/json, waiting at most `timeoutSeconds`. A transfer still running
    // when the steady clock passes `abortAt` (nanoseconds since its epoch; 0 for none) is cut off.
    HttpResult Post(const std::string& url, const std::string& body, double timeoutSeconds,
                    const std::atomic<int64_t>* abortAt = nullptr);

    static int64_t SteadyNowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    void* m_curl = nullptr;
};

}  // namespace apogee
