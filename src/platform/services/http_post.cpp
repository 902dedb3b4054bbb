#include "platform/services/http_post.h"

#ifndef __EMSCRIPTEN__

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <memory>

namespace legion {

namespace {

constexpr std::chrono::milliseconds maxConnectTime{10000};
constexpr const char* kCurlLibrary = "libcurl.so.4";

// libcurl, loaded on the first request: with the thirty libraries it brings it was a fifth of
// the game's start, and most runs send nothing (analytics stays off without a key).
struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    std::string problem;  // why it cannot be used; empty when it can
};

// The first function missing is the one named in the problem.
template <class F>
void Find(void* library, const char* name, F& into, std::string& problem) {
    into = reinterpret_cast<F>(dlsym(library, name));
    if (!into && problem.empty()) problem = std::string(kCurlLibrary) + " has no " + name;
}

Curl LoadCurl() {
    Curl c;
    // Kept loaded for the rest of the process: requests may come from any thread at any time.
    void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        c.problem = std::string(kCurlLibrary) + " could not be loaded: " + (why ? why : "no reason given");
        return c;
    }
    Find(library, "curl_global_init", c.globalInit, c.problem);
    Find(library, "curl_easy_init", c.easyInit, c.problem);
    Find(library, "curl_easy_cleanup", c.easyCleanup, c.problem);
    Find(library, "curl_easy_setopt", c.easySetopt, c.problem);
    Find(library, "curl_easy_perform", c.easyPerform, c.problem);
    Find(library, "curl_easy_getinfo", c.easyGetinfo, c.problem);
    Find(library, "curl_easy_strerror", c.easyStrerror, c.problem);
    Find(library, "curl_slist_append", c.slistAppend, c.problem);
    Find(library, "curl_slist_free_all", c.slistFreeAll, c.problem);
    if (c.problem.empty() && c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.problem = "libcurl could not start";
    return c;
}

// Loaded and started once for the process, from whichever thread asks first.
const Curl& CurlOnce() {
    static const Curl curl = LoadCurl();
    return curl;
}

size_t DiscardBody(char* /*data*/, size_t size, size_t count, void* /*user*/) { return size * count; }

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
    void operator()(CURL* curl) const { CurlOnce().easyCleanup(curl); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { CurlOnce().slistFreeAll(list); }
};

}  // namespace

HttpResponse PostHttp(const HttpRequest& request, const std::atomic<bool>& cancel) {
    const Curl& c = CurlOnce();
    if (!c.problem.empty()) return {0, c.problem};
    const std::unique_ptr<CURL, EasyCleanup> curl(c.easyInit());
    if (!curl) return {0, "libcurl could not start a request"};
    std::unique_ptr<curl_slist, ListCleanup> headers;
    for (const std::string& header : request.headers) {
        curl_slist* longer = c.slistAppend(headers.get(), header.c_str());
        if (!longer) return {0, "out of memory for request headers"};
        // The old list is the head of the longer one now, which the holder frees instead.
        headers.release();  // NOLINT(bugprone-unused-return-value)
        headers.reset(longer);
    }

    std::array<char, CURL_ERROR_SIZE> error{};
    const char* protocol = IsHttps(request.url) ? "https" : "http";
    CURL* handle = curl.get();
    c.easySetopt(handle, CURLOPT_URL, request.url.c_str());
    c.easySetopt(handle, CURLOPT_PROTOCOLS_STR, protocol);
    c.easySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Loopback test servers must not go through a proxy set in the environment.
    c.easySetopt(handle, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    c.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    c.easySetopt(handle, CURLOPT_POST, 1L);
    c.easySetopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    c.easySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    c.easySetopt(handle, CURLOPT_HTTPHEADER, headers.get());
    c.easySetopt(handle, CURLOPT_USERAGENT, "legion/" LEGION_VERSION);
    c.easySetopt(handle, CURLOPT_WRITEFUNCTION, &DiscardBody);
    c.easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    c.easySetopt(handle, CURLOPT_XFERINFOFUNCTION, &CancelWhenAsked);
    c.easySetopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
    c.easySetopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    c.easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(request.timeout, maxConnectTime).count()));
    c.easySetopt(handle, CURLOPT_ERRORBUFFER, error.data());

    const CURLcode result = c.easyPerform(handle);
    if (result == CURLE_ABORTED_BY_CALLBACK) return {0, "cancelled"};
    if (result != CURLE_OK) return {0, error[0] != '\0' ? std::string(error.data()) : c.easyStrerror(result)};
    long status = 0;
    c.easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return {status, ""};
}

}  // namespace legion

#else

namespace legion {

// The page has no blocking requests; the browser build delivers analytics through its own fetch.
HttpResponse PostHttp(const HttpRequest& /*request*/, const std::atomic<bool>& /*cancel*/) {
    return {0, "the browser build sends no blocking requests"};
}

}  // namespace legion

#endif
