// The server's numeric flags refuse values out of range with a message a person can read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct ServerRun {
    int status = -1;
    std::string output;
};

// The shell splits args into words, and 2>&1 puts error messages into the same output. If popen
// fails, status stays -1 and the output stays empty, so the searches for expected text fail.
// Reading lasts until the output closes, so pass only arguments that make the server exit.
ServerRun Server(const std::string& args) {
    ServerRun r;
    const std::string cmd = std::string(ORVIK_SERVER_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
    // This is a wait status, not an exit code: on Linux an exit with 1 arrives as 256. Compare it
    // only with zero.
    r.status = pclose(pipe);
    return r;
}

TEST(ServerFlags, OutOfRangeValuesAreRefusedWithAReadableRange) {
    struct Case {
        const char* args;
        // Text the message must contain; "1 to " pins the lower bound and leaves the upper one
        // open.
        const char* range;
    } cases[] = {
        {"--max-rooms 0", "1 to 1000000"},
        {"--max-clients 0", "1 to "},
        {"--max-clients-per-address -1", "0 to "},
        {"--port 70000", "--port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ServerRun r = Server(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(c.range), std::string::npos) << r.output;
        // The largest double written out in full has 309 digits, which alone would break this
        // bound.
        EXPECT_LT(r.output.size(), 300u) << "a short message, no 300-digit limit: " << r.output;
    }
}

// The directory's flags fail at start, before a port is opened, and never take a secret inline.
TEST(ServerFlags, DirectoryFlagsAreCheckedAtStart) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--directory redis://127.0.0.1:6379 --directory-key-file /etc/hostname", "--public-address"},
        {"--directory redis://127.0.0.1:6379 --public-address 127.0.0.1:5055", "--directory-key-file"},
        {"--directory redis://:secret@127.0.0.1:6379 --public-address 127.0.0.1:5055 --directory-key-file /etc/hostname",
         "--directory-password-file"},
        {"--directory tcp://somewhere --public-address 127.0.0.1:5055 --directory-key-file /etc/hostname",
         "redis://HOST:PORT"},
        {"--directory redis://127.0.0.1:6379 --public-address 127.0.0.1:5055 --directory-key-file /nonexistent",
         "--directory-key-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ServerRun r = Server(std::string(c.args) + " --bind 127.0.0.1 --port 0");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // The refusal has to come before the server announces a port.
        EXPECT_EQ(r.output.find("listening on"), std::string::npos) << r.output;
    }
}

}  // namespace
