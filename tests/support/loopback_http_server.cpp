/*
 * Runs a small HTTP server on one background thread, so a test can talk to a real socket. The
 * constructor binds and listens before it starts the thread; Serve then accepts one connection at
 * a time and hands it to Answer, which reads a request, records it and sends the scripted status.
 * The request list is shared with the test's thread under the mutex. Every wait is short or
 * bounded, so that the destructor can join the thread.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace legion::test {

namespace {

constexpr std::size_t maxHeaderBytes = 64 * 1024;
constexpr std::size_t maxBodyBytes = 8 * 1024 * 1024;

std::string Lower(std::string text) {
    // Taking unsigned char matters: tolower is undefined for negative values, which a plain char
    // can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Reads until `data` holds `wanted` bytes; false when the peer stops sending first.
bool ReadUpTo(int connection, std::string& data, std::size_t wanted) {
    char buffer[4096];
    while (data.size() < wanted) {
        // One read may bring more than was wanted. The surplus stays in data, so body bytes that
        // arrive along with the head are kept.
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        // Zero means the peer closed its side; a negative count is an error, which includes the
        // receive timeout set in Serve.
        if (count <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

// Splits "POST /events HTTP/1.1" at the spaces at 4 and 12, giving "POST" and the 7 characters
// from 5, "/events". Header lines without a colon are skipped, and a repeated header keeps its
// last value.
bool ParseHead(const std::string& head, ReceivedRequest& request) {
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t firstSpace = requestLine.find(' ');
    const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers[Lower(line.substr(0, colon))] = Trimmed(line.substr(colon + 1));
    }
    return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::vector<int> scriptIn, std::chrono::milliseconds lifetime)
    : script(std::move(scriptIn)), deadline(std::chrono::steady_clock::now() + lifetime) {
    // Answer indexes up to script.size() - 1, which would wrap around on an empty script.
    if (script.empty()) script.push_back(200);
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) throw std::runtime_error("test server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    // Started last, since Serve uses the listener and the deadline at once.
    thread = std::thread(&LoopbackHttpServer::Serve, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The flag ends the loops in Serve and Answer. The listener may be closed only after the join,
    // as the thread polls it until then.
    stop = true;
    thread.join();
    ::close(listener);
}

std::string LoopbackHttpServer::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

std::vector<ReceivedRequest> LoopbackHttpServer::Requests() const {
    const std::lock_guard lock(mutex);
    return requests;
}

std::size_t LoopbackHttpServer::RequestCount() const {
    const std::lock_guard lock(mutex);
    return requests.size();
}

bool LoopbackHttpServer::ShouldStop() const { return stop || std::chrono::steady_clock::now() > deadline; }

void LoopbackHttpServer::Serve() {
    while (!ShouldStop()) {
        pollfd waiting{listener, POLLIN, 0};
        // The 20 ms limit brings the loop back to ShouldStop even when nobody connects.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // With a single thread, a silent peer would otherwise block later connections and the
        // join; each receive gives up after 2 seconds.
        const timeval readTimeout{2, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &readTimeout, sizeof readTimeout);
        Answer(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::Answer(int connection) {
    std::string data;
    std::size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
        // Asks for at least one more byte and takes whatever has come, then looks for the blank
        // line that ends the head.
        if (data.size() > maxHeaderBytes || !ReadUpTo(connection, data, data.size() + 1)) return;
        headEnd = data.find("\r\n\r\n");
    }
    ReceivedRequest request;
    if (!ParseHead(data.substr(0, headEnd), request)) return;
    std::size_t bodyLength = 0;
    if (const auto found = request.headers.find("content-length"); found != request.headers.end()) {
        bodyLength = std::min<std::size_t>(std::stoul(found->second), maxBodyBytes);
    }
    // The 4 skips the blank line's "\r\n\r\n".
    const std::size_t bodyStart = headEnd + 4;
    if (!ReadUpTo(connection, data, bodyStart + bodyLength)) return;
    request.body = data.substr(bodyStart, bodyLength);

    int status = 0;
    {
        const std::lock_guard lock(mutex);
        // The number of earlier requests picks the status: a script of 500, 200 gives 500, then
        // 200 from there on. It must be read before the push below. Recording comes before
        // sending, so a client that has its answer finds its request listed.
        status = script[std::min(requests.size(), script.size() - 1)];
        request.answer = status;
        requests.push_back(request);
    }
    if (status == 0) {
        while (!ShouldStop()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return;
    }
    const auto answerAt = std::chrono::steady_clock::now() + answerDelay.load();
    // Sleeps in 5 ms slices so that a stop cuts the delay short; the answer is then sent early.
    while (!ShouldStop() && std::chrono::steady_clock::now() < answerAt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string response = "HTTP/1.1 " + std::to_string(status) + (status < 300 ? " OK" : " Not OK") +
                                 "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                                 "Connection: close\r\n\r\n{}";
    ::send(connection, response.data(), response.size(), MSG_NOSIGNAL);
}

}  // namespace legion::test
