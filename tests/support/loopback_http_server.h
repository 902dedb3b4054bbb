#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace legion::test {

struct ReceivedRequest {
    std::string method;
    std::string target;                          // path and query as sent
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    int answer = 0;  // the status it was given
};

// A tiny blocking HTTP/1.1 server on 127.0.0.1 at a free port, serving one connection at a time
// from a thread of its own. It answers each request with the next status of its script, the last
// one repeating, and closes the connection. Status 0 answers nothing and holds the connection until
// the server stops. It stops by itself after `lifetime`, so a test that goes wrong cannot hang on it.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::vector<int> script, std::chrono::milliseconds lifetime = std::chrono::seconds(60));
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Each answer is sent this long after its request has been read: a slow service.
    void SetAnswerDelay(std::chrono::milliseconds delay) { answerDelay = delay; }

    std::string Url(const std::string& path = "/events") const;
    std::vector<ReceivedRequest> Requests() const;
    std::size_t RequestCount() const;

private:
    void Serve();
    void Answer(int connection);
    bool ShouldStop() const;

    int listener = -1;
    uint16_t port = 0;
    std::vector<int> script;
    std::chrono::steady_clock::time_point deadline;
    mutable std::mutex mutex;
    std::vector<ReceivedRequest> requests;  // guarded by mutex
    std::atomic<bool> stop{false};
    std::atomic<std::chrono::milliseconds> answerDelay{std::chrono::milliseconds(0)};
    std::thread thread;
};

}  // namespace legion::test
