/*
 * Fetches one small text with libcurl without blocking the caller. The constructor checks the
 * address, puts an easy handle into a multi handle and so queues the request; each Poll() then
 * lets curl move on, and curl hands the received bytes to OnData, which collects them in body_.
 * Every ending, from a refused address to a complete answer, goes through Finish, which sets done_
 * and error_. Once done_ is set, Poll returns before it touches the handles, so an object whose
 * constructor gave up early can still be polled and destroyed.
 */
#include "kelmo/localization/text_download.h"

#include <atomic>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/device/device.h"

namespace Kelmo::Localization {
namespace {

CURL* Easy(void* p) { return static_cast<CURL*>(p); }
CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

// The prefix must be given in lower case, as only the characters of s are lowered before they are
// compared.
bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// curl's global set-up runs once per process, before the first handle is made, even if downloads
// are constructed on several threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool TextDownload::IsLoopbackHttp(const std::string& url) {
    constexpr std::string_view scheme = "http://";
    if (!StartsWithNoCase(url, scheme)) return false;
    std::string rest = url.substr(scheme.size());
    std::string host;
    // An IPv6 host has colons of its own, so it is cut at the closing bracket and keeps both
    // brackets, to match "[::1]" below.
    if (!rest.empty() && rest[0] == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos) return false;
        host = rest.substr(0, close + 1);
        rest = rest.substr(close + 1);
    } else {
        const auto end = rest.find_first_of(":/?#");
        host = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
    if (!rest.empty() && rest[0] != ':' && rest[0] != '/') return false;
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (host == "localhost" || host == "[::1]") return true;
    // 127.a.b.c with decimal parts
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') {
            ++dots;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    // The short form "127.1" has one dot and is refused; "127.0..1" has three but an empty part,
    // so it is refused too.
    return dots == 3 && host.back() != '.' && host.find("..") == std::string::npos;
}

namespace {
std::atomic<bool> loopback_http_allowed{false};
}  // namespace

void TextDownload::AllowLoopbackHttp(bool allow) { loopback_http_allowed = allow; }

bool TextDownload::LoopbackHttpAllowed() { return loopback_http_allowed; }

bool TextDownload::MayFetch(const std::string& url) {
    return StartsWithNoCase(url, "https://") || (LoopbackHttpAllowed() && IsLoopbackHttp(url));
}

TextDownload::TextDownload(std::string url) : TextDownload(std::move(url), Options{}) {}

TextDownload::TextDownload(std::string url, Options options) : url_(std::move(url)), options_(options) {
    // Only tells which scheme to set below; MayFetch decides whether a non-https address goes any
    // further.
    const bool loopback = !StartsWithNoCase(url_, "https://");
    if (!MayFetch(url_)) {
        Finish("only https addresses are fetched: " + url_);
        return;
    }
    GlobalInit();
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (!easy_ || !multi_) {
        Finish("the web client could not be made");
        return;
    }
    CURL* e = Easy(easy_);
    const std::string agent = "Orvik/" + engine::Device::Current().ApplicationVersion();
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, loopback ? "http" : "https");
    // Applies to loopback requests too: a local http server may redirect to https, but a redirect
    // to another http address fails the transfer.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options_.connect_timeout_seconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, options_.timeout_seconds);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_bytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &TextDownload::OnData);
    // curl keeps this pointer for OnData, so the object must stay at its address while the
    // transfer runs; the deleted copy operations see to that.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) Finish("the request could not be started");
}

TextDownload::~TextDownload() {
    // libcurl wants the easy handle taken out of the multi handle before it is cleaned up. The
    // null checks cover a constructor that ended early.
    if (multi_ && easy_) curl_multi_remove_handle(Multi(multi_), Easy(easy_));
    if (easy_) curl_easy_cleanup(Easy(easy_));
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

// Checks the limit before appending, so body_ does not grow past max_bytes. This catches answers
// that announce no length, which CURLOPT_MAXFILESIZE_LARGE cannot refuse in advance.
std::size_t TextDownload::OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* d = static_cast<TextDownload*>(self);
    const std::size_t n = size * count;
    if (d->body_.size() + n > d->options_.max_bytes) {
        d->too_large_ = true;
        return 0;  // aborts the transfer
    }
    d->body_.append(data, n);
    return n;
}

bool TextDownload::Poll() {
    if (done_) return true;
    int running = 0;
    if (curl_multi_perform(Multi(multi_), &running) != CURLM_OK) {
        Finish("the web client failed");
        return true;
    }
    curl_off_t length = -1;
    // curl reports -1 while the length is unknown; content_length_ then keeps its earlier value.
    if (curl_easy_getinfo(Easy(easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        content_length_ = length;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode code = msg->data.result;
        // Read before the result is judged, so status() also tells what the server answered when
        // the download failed.
        curl_easy_getinfo(Easy(easy_), CURLINFO_RESPONSE_CODE, &status_);
        // too_large_ is tested first: the abort from OnData reaches curl as a write error, whose
        // message would hide the real reason.
        if (too_large_ || code == CURLE_FILESIZE_EXCEEDED) {
            Finish("the answer is larger than " + std::to_string(options_.max_bytes) + " bytes");
        } else if (code != CURLE_OK) {
            Finish(curl_easy_strerror(code));
        } else if (status_ < 200 || status_ >= 300) {
            Finish("HTTP " + std::to_string(status_));
        } else {
            Finish({});
        }
        return true;
    }
    return false;
}

// An empty error means success. On failure the partial body is dropped, so body() does not hand
// out half a text.
void TextDownload::Finish(std::string error) {
    done_ = true;
    error_ = std::move(error);
    if (!error_.empty()) body_.clear();
}

}  // namespace Kelmo::Localization
