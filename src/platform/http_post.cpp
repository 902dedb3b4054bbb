/*
 * Sends one blocking HTTP POST through libcurl and reduces the outcome to a status code and an
 * error text. Status 0 with a message means the transfer failed or was cancelled. A completed
 * exchange carries an empty error whatever the server answered, so a 404 or 500 is for the caller
 * to judge.
 */
#include "platform/http_post.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace legion {

namespace {

constexpr std::chrono::milliseconds maxConnectTime{10000};

// call_once makes concurrent first requests wait until the global setup has finished.
void StartCurlOnce() {
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Reporting the full size counts the data as consumed; a smaller number would make libcurl fail
// the transfer.
size_t DiscardBody(char* /*data*/, size_t size, size_t count, void* /*user*/) { return size * count; }

// libcurl polls this during the transfer, and a nonzero result ends it with
// CURLE_ABORTED_BY_CALLBACK.
int CancelWhenAsked(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

bool IsHttps(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

HttpResponse PostHttp(const HttpRequest& request, const std::atomic<bool>& cancel) {
    StartCurlOnce();
    const std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    if (!curl) return {0, "libcurl could not start a request"};
    std::unique_ptr<curl_slist, ListCleanup> headers;
    for (const std::string& header : request.headers) {
        // A failed append returns null and leaves the old list intact, so ownership is let go only
        // after success.
        curl_slist* longer = curl_slist_append(headers.get(), header.c_str());
        if (!longer) return {0, "out of memory for request headers"};
        headers.release();
        headers.reset(longer);
    }

    std::array<char, CURL_ERROR_SIZE> error{};
    const char* protocol = IsHttps(request.url) ? "https" : "http";
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocol);
    // A redirect is not followed; its 3xx status goes back to the caller.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Loopback test servers must not go through a proxy set in the environment.
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so the body must stay unchanged until the
    // transfer ends. The explicit size lets it contain zero bytes.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "legion/" LEGION_VERSION);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CancelWhenAsked);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    // A 30000 ms timeout leaves 10000 ms for connecting; a 3000 ms one leaves 3000.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::min(request.timeout, maxConnectTime).count()));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error.data());

    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_ABORTED_BY_CALLBACK) return {0, "cancelled"};
    // The buffer starts zeroed, so an empty one means libcurl gave no detail and the generic text
    // is used.
    if (result != CURLE_OK) return {0, error[0] != '\0' ? std::string(error.data()) : curl_easy_strerror(result)};
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return {status, ""};
}

}  // namespace legion
