/*
 * Answers the Device interface on Linux from the environment, libc, sysfs and procfs, and keeps
 * the device id in a file. The constructor reads folders and language through one environment
 * lookup and stores them for the getters. UniqueDeviceId() tries memory first, then the file, then
 * makes a random id and writes it back. OpenUrl() checks the address before handing it to
 * launcher_, by default LaunchWithXdgOpen(), which forks twice and learns through a pipe whether
 * exec worked.
 */
#include "engine/device/desktop_device.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/device/atomic_file.h"
#include "orvik/version.h"

namespace engine {
namespace {

constexpr std::size_t kDeviceIdLength = 32;

// Upper-case digits and the dashed 36-character form are both rejected, so a file holding either
// is replaced by a new id.
bool IsDeviceId(std::string_view text) {
    if (text.size() != kDeviceIdLength) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A random (version 4) UUID as 32 lower-case hex digits, the form the id file has always had.
std::string NewDeviceId() {
    uuid_t uuid;
    uuid_generate_random(uuid);
    char text[37];
    uuid_unparse_lower(uuid, text);
    std::string id;
    id.reserve(kDeviceIdLength);
    for (const char* c = text; *c; ++c)
        if (*c != '-') id += *c;
    return id;
}

std::string ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trimmed(std::string text) {
    const char* space = " \t\r\n";
    std::size_t begin = text.find_first_not_of(space);
    // All-blank text has nothing to keep, and substr would throw on npos. Otherwise, for " ab\n"
    // begin is 1 and end is 2, so 2 characters are kept.
    if (begin == std::string::npos) return {};
    std::size_t end = text.find_last_not_of(space);
    return text.substr(begin, end - begin + 1);
}

// Only text is folded to lower case, so prefix must already be lower-case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    for (char c : url) {
        // Where char is signed, UTF-8 bytes above 0x7f would be negative and be refused below as
        // if they were control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // A host must follow: "http://" or "http:///path" open nothing useful.
    return !rest.empty() && rest.front() != '/';
}

bool LaunchWithXdgOpen(const std::string& url) {
    // Everything the children need is prepared before fork: after it only async-signal-safe calls.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        Log::Warning(std::string("OpenUrl: cannot create a pipe: ") + std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        Log::Warning(std::string("OpenUrl: cannot fork: ") + std::strerror(errno));
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle process exits at once so the launcher is adopted by init and never
        // becomes our zombie.
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        // _exit skips the exit handlers and stdio buffers copied from the parent. Status 1 tells
        // the parent, through waitpid, that the second fork failed.
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        ::setsid();
        int null_fd = ::open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            ::dup2(null_fd, STDIN_FILENO);
            ::dup2(null_fd, STDOUT_FILENO);
            // If a standard stream was closed at start, open may return 0, 1 or 2; closing that
            // would take the stream away again.
            if (null_fd > STDERR_FILENO) ::close(null_fd);
        }
        // The browser must not inherit our sockets and files; failure (old kernels) is harmless.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::execvp(argv[0], const_cast<char* const*>(argv));
        int error_number = errno;
        // An int is far below PIPE_BUF, so the parent gets it whole or not at all.
        [[maybe_unused]] ssize_t ignored = ::write(report[1], &error_number, sizeof error_number);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without data when exec succeeded (close-on-exec), or carries errno.
    int exec_error = 0;
    ssize_t got;
    // Blocks until the grandchild execs or exits, not until the browser is done. End of file can
    // arrive only because the parent closed its own write end first.
    do {
        got = ::read(report[0], &exec_error, sizeof exec_error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Warning("OpenUrl: cannot start xdg-open");
        return false;
    }
    if (got == static_cast<ssize_t>(sizeof exec_error)) {
        Log::Warning(std::string("OpenUrl: cannot run xdg-open: ") + std::strerror(exec_error));
        return false;
    }
    return true;
}

DesktopDevice::DesktopDevice() : DesktopDevice(Options{}) {}

DesktopDevice::DesktopDevice(Options options) {
    const EnvLookup env = options.env ? std::move(options.env) : ProcessEnvironment();
    // The data base is stored without the "Orvik" folder, which PersistentDataPath() appends; the
    // cache path already contains it.
    storage_root_ = UserFolderBase(UserFolderKind::Data, env);
    cache_path_ = UserFolder(UserFolderKind::Cache, env);
    language_ = LanguageFromEnvironment(env);
    launcher_ = options.launcher ? std::move(options.launcher) : UrlLauncher(LaunchWithXdgOpen);
}

std::string DesktopDevice::ApplicationVersion() const { return orvik::kVersion; }
std::string DesktopDevice::ApplicationIdentifier() const { return orvik::kIdentifier; }
bool DesktopDevice::IsDevelopmentBuild() const { return orvik::kDevelopmentBuild; }

std::string DesktopDevice::UniqueDeviceId() {
    if (device_id_) return *device_id_;
    const std::filesystem::path path = PersistentDataPath() / "device_id";
    // With an error code, exists() reports failure as false instead of throwing. Testing first
    // also lets a first run make its id without the warning below.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string stored = Trimmed(ReadSmallFile(path));
        if (IsDeviceId(stored)) {
            device_id_ = stored;
            return *device_id_;
        }
        Log::Warning("Device id file " + path.string() + " is unreadable or malformed; making a new id");
    }
    // Stored before the write, so a failed write does not change what later calls return. The
    // newline goes to the file only; Trimmed() drops it on the next run.
    device_id_ = NewDeviceId();
    if (math::Result<void> written = WriteFileAtomically(path, *device_id_ + "\n"); !written) {
        Log::Warning("Cannot keep the device id (" + written.error().message + "); it will differ next run");
    }
    return *device_id_;
}

bool DesktopDevice::InternetReachable() const {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* entry = list; entry != nullptr && !reachable; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        const int family = entry->ifa_addr->sa_family;
        // The list also has link-layer entries, present even for interfaces without an IP address;
        // those must not count.
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = entry->ifa_flags;
        reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return reachable;
}

bool DesktopDevice::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("OpenUrl refused \"" + std::string(url) + "\": only http:// and https:// addresses open");
        return false;
    }
    return launcher_(std::string(url));
}

void DesktopDevice::ShowToast(std::string_view text) { Log::Info("ShowToastMessage: " + std::string(text)); }

int DesktopDevice::ProcessorCount() const {
    // sysconf gives -1 on failure and hardware_concurrency may give 0, so the result is at least
    // 1.
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0) return static_cast<int>(online);
    unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

int DesktopDevice::ProcessorFrequencyMhz() const {
    // The nominal maximum from cpufreq; virtual machines often lack it, /proc/cpuinfo then has
    // the current clock.
    std::string max_khz = Trimmed(ReadSmallFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    if (!max_khz.empty()) {
        try {
            // The file is in kHz: "3600000" gives 3600. Text that is no number, or is too large,
            // makes stol throw, and the search goes on in /proc/cpuinfo.
            long khz = std::stol(max_khz);
            if (khz > 0) return static_cast<int>(khz / 1000);
        } catch (...) {
        }
    }
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("cpu MHz", 0) != 0) continue;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        try {
            double mhz = std::stod(line.substr(colon + 1));
            // The first usable line wins: "cpu MHz : 2399.998" gives 2400 after rounding. The
            // bounds also reject NaN and keep the cast within int.
            if (mhz > 0 && mhz < 1e6) return static_cast<int>(mhz + 0.5);
        } catch (...) {
        }
    }
    return 0;
}

std::string DesktopDevice::OperatingSystem() const {
    utsname name{};
    if (::uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release;
}

int DesktopDevice::SystemMemoryMb() const {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long page_size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    // Widened before multiplying, as the byte count can exceed a 32-bit long: 4194304 pages of
    // 4096 bytes are 17179869184 bytes, or 16384 MB.
    return static_cast<int>(static_cast<long long>(pages) * page_size / (1024 * 1024));
}

}  // namespace engine
