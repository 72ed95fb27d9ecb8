/*
 * Runs a program with its output and errors joined in one pipe, which a reader thread cuts into
 * lines. The lines, the unfinished rest and the closed flag are shared under mutex_, and changed_
 * wakes whoever waits for text. The process's end is tracked apart from that, in pid_, reaped_ and
 * exit_code_, which no lock guards, so calls that wait or send signals must not overlap. Wait also
 * joins the reader, so Output is complete afterwards.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace testing_support {
namespace {

// Splits at runs of whitespace and knows no quoting, so a value with a space in it becomes two
// words.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The port in "... on port N" or "... listening on HOST:N"; 0 when the line has none.
std::uint16_t PortAfter(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return 0;
    std::size_t i = at + key.size();
    if (key == "listening on ") {
        i = line.find(':', i);
        if (i == std::string::npos) return 0;
        ++i;
    }
    unsigned long port = 0;
    std::size_t digits = 0;
    // Six digits are enough to see that a number is too large, and they cannot overflow: 70000 is
    // read whole and rejected below.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 6; ++i, ++digits) port = port * 10 + (line[i] - '0');
    return digits > 0 && port > 0 && port < 65536 ? static_cast<std::uint16_t>(port) : 0;
}

}  // namespace

std::vector<std::string> ChildProcess::WithEnv(const std::string& env, const std::string& program, const std::string& args) {
    // env replaces itself with the program, so pid_ and the signals sent to it reach the program
    // itself.
    std::vector<std::string> argv{"env"};
    for (std::string& w : Split(env)) argv.push_back(std::move(w));
    argv.push_back(program);
    for (std::string& w : Split(args)) argv.push_back(std::move(w));
    return argv;
}

ChildProcess::ChildProcess(std::vector<std::string> argv) {
    int pipe_fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of started programs; the copies made as 1
    // and 2 lack the flag and survive.
    if (argv.empty() || pipe2(pipe_fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While this end stays open here, the reader never sees the end of the output and joining it
    // would hang.
    close(pipe_fds[1]);
    if (pid_ <= 0) {
        close(pipe_fds[0]);
        return;
    }
    reader_ = std::thread([this, fd = pipe_fds[0]] { Read(fd); });
}

ChildProcess::~ChildProcess() {
    // A reaped pid may already belong to another process, so it must not be signalled.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (reader_.joinable()) reader_.join();
}

void ChildProcess::Read(int fd) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Locked only after read returns, so a silent program does not block Output or the
        // waiters.
        std::lock_guard lock(mutex_);
        if (n <= 0) {
            if (!partial_.empty()) lines_.push_back(std::move(partial_));
            closed_ = true;
            changed_.notify_all();
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                lines_.push_back(std::move(partial_));
                partial_.clear();
            } else {
                partial_ += buffer[i];
            }
        }
        changed_.notify_all();
    }
    close(fd);
}

std::string ChildProcess::Output() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const std::string& line : lines_) out += line + "\n";
    return out + partial_;
}

std::optional<std::string> ChildProcess::WaitForLine(const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::unique_lock lock(mutex_);
    std::size_t checked = 0;
    for (;;) {
        for (; checked < lines_.size(); ++checked)
            if (lines_[checked].find(text) != std::string::npos) return lines_[checked];
        // Checked after the scan, so the last lines before the close are still searched.
        if (closed_) return std::nullopt;
        // The lock is released during the wait, so lines may arrive right at the deadline; they
        // get one more scan.
        if (changed_.wait_until(lock, end) == std::cv_status::timeout && checked == lines_.size()) return std::nullopt;
    }
}

std::uint16_t ChildProcess::WaitForPort(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::unique_lock lock(mutex_);
    std::size_t checked = 0;
    for (;;) {
        for (; checked < lines_.size(); ++checked) {
            if (const std::uint16_t p = PortAfter(lines_[checked], "listening on ")) return p;
            if (const std::uint16_t p = PortAfter(lines_[checked], "on port ")) return p;
        }
        if (closed_) return 0;
        if (changed_.wait_until(lock, end) == std::cv_status::timeout && checked == lines_.size()) return 0;
    }
}

bool ChildProcess::Reap(int* status) { return waitpid(pid_, status, WNOHANG) == pid_; }

int ChildProcess::Wait(double seconds) {
    if (pid_ <= 0) return -1;
    if (reaped_) return exit_code_;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (!Reap(&status)) {
        if (std::chrono::steady_clock::now() > end) {
            // The blocking waitpid after the kill collects the process, leaving no zombie.
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            reaped_ = true;
            exit_code_ = -1;
            if (reader_.joinable()) reader_.join();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    // Death by a signal gives -1, so a 0 from Terminate means the program exited by itself.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The output is complete once the pipe closes.
    if (reader_.joinable()) reader_.join();
    return exit_code_;
}

int ChildProcess::Terminate(double seconds) {
    if (pid_ > 0 && !reaped_) kill(pid_, SIGTERM);
    return Wait(seconds);
}

void ChildProcess::Kill() {
    if (pid_ > 0 && !reaped_) kill(pid_, SIGKILL);
    Wait(30);
}

}  // namespace testing_support
