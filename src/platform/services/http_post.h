#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace legion {

struct HttpRequest {
    std::string url;
    std::vector<std::string> headers;  // each "Name: value"
    std::string body;
    std::chrono::milliseconds timeout{15000};
};

struct HttpResponse {
    long status = 0;      // 0 when no answer came
    std::string problem;  // why no answer came
};

// Sends a POST and waits for the answer, giving up within about a second once `cancel` is set.
// Speaks only the URL's own scheme, HTTP or HTTPS, and follows no redirects. Callable from any thread.
HttpResponse PostHttp(const HttpRequest& request, const std::atomic<bool>& cancel);

}  // namespace legion
