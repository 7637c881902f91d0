/*
 * Sends one JSON body at a time over a kept libcurl handle and turns the outcome into an
 * HttpResult. Post sets the handle's options afresh, blocks its caller during the transfer, then
 * reads either the status or the error text. While the transfer runs, libcurl calls Progress,
 * which watches the caller's atomic deadline, so another thread can cut a send short.
 */
#include "platform/analytics/http_poster.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace apogee {
namespace {

std::once_flag g_curlInit;

// Claims the whole chunk as taken; a smaller count would make libcurl fail the transfer.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

int Progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abortAt = static_cast<const std::atomic<int64_t>*>(data);
    if (!abortAt) return 0;
    const int64_t at = abortAt->load(std::memory_order_relaxed);
    // A nonzero return makes libcurl abort, and Post then reports status 0.
    return at != 0 && HttpPoster::SteadyNowNs() >= at ? 1 : 0;
}

}  // namespace

HttpPoster::HttpPoster() {
    // Not thread-safe in libcurl: done once, before the first handle.
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
}

HttpPoster::~HttpPoster() {
    if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

HttpResult HttpPoster::Post(const std::string& url, const std::string& body, double timeoutSeconds,
                            const std::atomic<int64_t>* abortAt) {
    HttpResult result;
    auto* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        result.error = "libcurl did not start";
        return result;
    }
    // Options go back to their defaults, but live connections stay open for reuse.
    curl_easy_reset(curl);
    // At least 1 ms, since 0 would switch libcurl's limit off: 0.0004 s gives 0, raised to 1.
    const long timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000));
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so it must live until the perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Apogee-analytics/1");
    // Without this libcurl would not call Progress.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<int64_t>*>(abortAt));
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        result.status = static_cast<int>(status);
    } else {
        result.error = message[0] ? message : curl_easy_strerror(code);
    }
    // The handle outlives this stack buffer and must not keep pointing to it.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
    return result;
}

}  // namespace apogee
