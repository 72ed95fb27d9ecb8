// ChildProcess: a program the test starts (orvik-server, orvik), its standard output and error
// read line by line as they come, so that a test waits for what it says (a start line, a room
// created) with a time limit instead of sleeping, and learns the port a server bound. Killed on
// destruction if still running.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class ChildProcess {
public:
    // Runs argv[0] (looked up on PATH) with the given arguments; started() says whether it ran.
    explicit ChildProcess(std::vector<std::string> argv);
    // `env` are `env` arguments put before the program ("LP_NUM_THREADS=2 SDL_VIDEODRIVER=x"),
    // `args` the program's own, both split at spaces.
    static std::vector<std::string> WithEnv(const std::string& env, const std::string& program, const std::string& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Everything printed so far.
    std::string Output() const;
    // The first line that contains text, waiting up to `seconds` of real time; nullopt when the
    // time passed or the program ended without printing it.
    std::optional<std::string> WaitForLine(const std::string& text, double seconds);
    // The port of the first "listening on HOST:PORT" (orvik-server) or "on port PORT" (a client
    // hosting its rooms) line, waiting up to `seconds`; 0 when none came.
    std::uint16_t WaitForPort(double seconds);
    // The exit code once the program ends by itself within `seconds`; -1 on a signal or when it
    // is still running (it is then killed).
    int Wait(double seconds);
    // SIGTERM, then Wait(seconds).
    int Terminate(double seconds);
    // SIGKILL (a crash: the program says nothing), then waits for it to end.
    void Kill();

private:
    void Read(int fd);
    bool Reap(int* status);

    pid_t pid_ = -1;
    bool reaped_ = false;
    int exit_code_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::string partial_;
    bool closed_ = false;
};

}  // namespace testing_support
