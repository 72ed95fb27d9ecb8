// TextDownload: one web GET of a small text file, advanced by Poll() from the main loop without
// ever blocking it (libcurl's multi interface; name resolution runs on curl's own resolver thread).
// Only https is spoken; plain http to this machine's loopback addresses only once a test or a
// local tool has allowed it (AllowLoopbackHttp; no traffic leaves the machine). Redirects are followed over https only. The transfer
// gives up after its time-outs or when the body outgrows the size limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kelmo::Localization {

class TextDownload {
public:
    struct Options {
        long connect_timeout_seconds = 10;
        long timeout_seconds = 30;            // the whole transfer
        std::size_t max_bytes = 4u << 20;     // text tables are small; anything larger is refused
    };

    // Starts the request; a address that may not be fetched fails at once (see error()).
    explicit TextDownload(std::string url);
    TextDownload(std::string url, Options options);
    // Aborts a running transfer and releases it.
    ~TextDownload();
    TextDownload(const TextDownload&) = delete;
    TextDownload& operator=(const TextDownload&) = delete;

    // Moves the transfer on as far as it can without waiting; true once it is over.
    bool Poll();
    bool done() const { return done_; }
    // Over, with a 2xx status and within the limits.
    bool ok() const { return done_ && error_.empty(); }
    // The HTTP status of the last response, 0 before one arrived.
    long status() const { return status_; }
    const std::string& body() const { return body_; }
    // Why it failed ("" while running or when ok): curl's reason, "HTTP 404", a size or address
    // refusal.
    const std::string& error() const { return error_; }
    // The announced length, -1 when unknown.
    std::int64_t content_length() const { return content_length_; }
    std::size_t received() const { return body_.size(); }
    const std::string& url() const { return url_; }

    // Whether the address is http:// to 127.0.0.0/8, localhost or [::1].
    static bool IsLoopbackHttp(const std::string& url);
    // Lets plain http to loopback addresses be fetched (for the whole process); off in the game.
    static void AllowLoopbackHttp(bool allow);
    static bool LoopbackHttpAllowed();
    // Whether the address would be fetched: https, or allowed loopback http.
    static bool MayFetch(const std::string& url);

private:
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self);
    void Finish(std::string error);

    std::string url_;
    Options options_;
    void* easy_ = nullptr;   // CURL*
    void* multi_ = nullptr;  // CURLM*
    std::string body_;
    std::string error_;
    long status_ = 0;
    std::int64_t content_length_ = -1;
    bool done_ = false;
    bool too_large_ = false;
};

}  // namespace Kelmo::Localization
