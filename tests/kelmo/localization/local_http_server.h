// LocalHttpServer: a tiny HTTP/1.0 server on 127.0.0.1 (an ephemeral port) for download tests. It
// answers each path with the reply the test set, counts requests per path, and can hold answers
// back until released or drop connections without answering.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace l10n_test {

// Gives download tests a real server whose answers they script. A background thread accepts one
// connection at a time, reads the request up to the blank line, counts it, and then replies, waits
// or hangs up as the stored Reply says. The test thread changes replies and reads counts under a
// mutex, while two atomic flags steer holding and stopping. Since connections are served in turn,
// a held or hanging one keeps later ones waiting in the listen queue. Check running() before using
// Url(), because a failed bind leaves the port at 0.
class LocalHttpServer {
public:
    // The defaults describe a successful JSON answer with an empty body, so a test sets only what
    // differs.
    struct Reply {
        int status = 200;
        std::string body;
        std::string content_type = "application/json";
        bool drop = false;  // close the connection without answering
        bool hang = false;  // keep the connection open and never answer
    };

    // When bind or listen fails the constructor returns early: port_ stays 0 and no thread is
    // started, which running() reports instead of an exception.
    LocalHttpServer() {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so parallel test runs do not collide. The
        // number chosen is read back with getsockname below.
        addr.sin_port = 0;
        if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listen_fd_, 8) != 0)
            return;
        socklen_t len = sizeof(addr);
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket is listening and the port is known.
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: the flag ends the thread's loops, the join waits for them, and only then
    // is the socket they poll closed. The thread is not joinable if the constructor returned
    // early.
    ~LocalHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listen_fd_ >= 0) ::close(listen_fd_);
    }
    // The thread holds a pointer to this object, so it must not be copied.
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return port_ != 0; }
    // The path needs its leading slash, since it directly follows the port number.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Replaces any earlier reply for the path. A request already counted keeps the copy it took.
    void Set(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    // Uses find so that asking about a path never requested gives 0 without adding an entry.
    int Requests(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = requests_.find(path);
        return it == requests_.end() ? 0 : it->second;
    }
    // While held, a request is read and counted but its answer waits.
    void Hold(bool held) { held_ = held; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{listen_fd_, POLLIN, 0};
            // The 20 ms limit bounds how long the thread takes to notice stop_ when nobody
            // connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0) continue;
            Answer(fd);
            ::close(fd);
        }
    }

    // Collects data until the blank line that ends the headers, which may take several reads.
    // Returns false if the client closes, an error occurs or the server is stopping; a request
    // body is not waited for.
    bool Wait(int fd, std::string& request) {
        char buf[4096];
        while (!stop_ && request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
            if (n <= 0) return false;
            request.append(buf, static_cast<std::size_t>(n));
        }
        return !stop_;
    }

    void Answer(int fd) {
        std::string request;
        if (!Wait(fd, request)) return;
        // For "GET /a HTTP/1.0" the spaces are at 3 and 6, so the path is the 6 - 3 - 1 = 2
        // characters from position 4, "/a". A query string would be part of the key.
        const auto first_space = request.find(' ');
        const auto second_space = request.find(' ', first_space + 1);
        const std::string path = request.substr(first_space + 1, second_space - first_space - 1);
        Reply reply;
        {
            std::lock_guard lock(mutex_);
            ++requests_[path];
            auto it = replies_.find(path);
            // The reply is copied so that the lock is released before any waiting; otherwise Set()
            // and Requests() would block while an answer is held.
            reply = it != replies_.end() ? it->second : Reply{404, "<html><body>Not Found</body></html>", "text/html"};
        }
        while (held_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Checked after the hold, so a dropped connection can be held back first as well.
        if (reply.drop) return;
        while (reply.hang && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " Test\r\nContent-Type: " +
                                 reply.content_type + "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        const std::string out = head + reply.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone away into an error return instead of a SIGPIPE that would end the test
            // program.
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> requests_;
    std::thread thread_;
};

}  // namespace l10n_test
