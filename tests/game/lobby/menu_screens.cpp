/*
 * Counts the pixels that differ between two screenshots, and runs the client on a script with
 * config and data folders named after the run.
 */
#include "menu_screens.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace menu_screens {

int Differing(const Png& a, const Png& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char *p = a.At(x, y), *q = b.At(x, y);
            // The three channel differences are summed and must pass 90: 30 in each channel makes
            // 90 and does not count, 31 in one of them does.
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90) ++n;
        }
    return n;
}

app_test::RunResult RunScript(const std::string& name, const std::string& lines) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const std::string config = dir + "/" + name + "-config";
    std::filesystem::create_directories(config + "/Orvik");
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the client starts.
    std::ofstream(config + "/Orvik/regions.txt") << "eu = 127.0.0.1:0\n";
    std::ofstream(dir + "/" + name + ".txt") << lines;
    const std::string env = app_test::GlEnv() + " ORVIK_CONFIG_DIR=" + config + " ORVIK_DATA_DIR=" + dir + "/" + name + "-data";
    return app_test::RunOrvik(env, "--script " + dir + "/" + name + ".txt");
}

}  // namespace menu_screens
