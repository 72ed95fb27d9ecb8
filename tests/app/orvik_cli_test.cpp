// The orvik binary's command line and its refusals, without any display or GPU.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_orvik.h"

using app_test::RunOrvik;

namespace {

// Removes the variables that would lead SDL to a display, so the tests behave the same on a
// desktop and on a build machine.
const std::string kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OrvikCli, HeadlessRunsTheRequestedFramesWithoutAnyDisplay) {
    const auto r = RunOrvik(kNoDisplay, "--headless --frames 3");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(Contains(r.output, "3 frames")) << r.output;
}

TEST(OrvikCli, WithoutADisplayItSaysSoAndNamesHeadless) {
    // The second environment asks for the x11 driver by name with no display to connect to; the
    // refusal must be the same as when SDL picks a driver itself.
    for (const std::string& env : {kNoDisplay, std::string("-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11")}) {
        const auto r = RunOrvik(env, "--frames 1");
        EXPECT_EQ(r.exit_code, 1) << env << "\n" << r.output;
        EXPECT_TRUE(Contains(r.output, "no display")) << r.output;
        EXPECT_TRUE(Contains(r.output, "--headless")) << r.output;
    }
}

TEST(OrvikCli, RefusesWhatItCannotDo) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const std::string script = dir + "/bad-script.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program reads it.
    std::ofstream(script) << "1 key down W\n2 jump\n";
    struct Case {
        const char* what;
        std::string args;
        int exit_code;  // -1: any failure (the command-line parser's own codes)
        const char* says;
    };
    // Each case pairs the arguments with a piece of text the output must contain, so a refusal
    // also has to tell the user what was wrong.
    const Case cases[] = {
        {"a screenshot without pixels", "--headless --frames 1 --screenshot " + dir + "/never.png", 1, "--headless"},
        {"a bad script", "--headless --script " + script, 1, "line 2: unknown action 'jump'"},
        {"a missing script", "--headless --script " + dir + "/missing.txt", -1, "missing.txt"},
        {"a size that is not WxH", "--headless --size 1280", 2, "WxH"},
        {"a zero size", "--headless --size 0x720", 2, "WxH"},
        {"zero frames", "--headless --frames 0", -1, "--frames"},
        {"an unknown flag", "--headless --turbo", -1, "--turbo"},
    };
    for (const Case& c : cases) {
        const auto r = RunOrvik(kNoDisplay, c.args);
        if (c.exit_code < 0)
            EXPECT_NE(r.exit_code, 0) << c.what << "\n" << r.output;
        else
            EXPECT_EQ(r.exit_code, c.exit_code) << c.what << "\n" << r.output;
        EXPECT_TRUE(Contains(r.output, c.says)) << c.what << "\n" << r.output;
    }
    // The refused screenshot must not leave a file behind either.
    EXPECT_FALSE(std::filesystem::exists(dir + "/never.png"));
}

TEST(OrvikCli, HelpDescribesTheScriptFormatAndVersionPrints) {
    // An empty first argument leaves the environment as it is; help and version are asked for
    // without --headless.
    const auto help = RunOrvik("", "--help");
    EXPECT_EQ(help.exit_code, 0);
    for (const char* part : {"--headless", "--frames", "--screenshot", "--script", "--size", "--fullscreen",
                             "pointer down|move|up", "screenshot <file.png>"})
        EXPECT_TRUE(Contains(help.output, part)) << part;
    const auto version = RunOrvik("", "--version");
    EXPECT_EQ(version.exit_code, 0);
    // Only the start of the version is compared, so a new minor version does not break the test.
    EXPECT_TRUE(Contains(version.output, "orvik 0.")) << version.output;
}

}  // namespace
