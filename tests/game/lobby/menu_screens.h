// What the menu's render tests share: running the real client with a script in a sandbox of its
// own, and reading the screenshots it saved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/run_orvik.h"
#include "support/png_file.h"

namespace menu_screens {

struct Png : testing_support::PngFile {
    // Mean colour of a rectangle (window pixels from the top-left).
    std::array<double, 3> Mean(int x0, int y0, int w, int h) const {
        std::array<double, 3> m{0, 0, 0};
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int c = 0; c < 3; ++c) m[c] += At(x, y)[c] / double(w * h);
        return m;
    }
    // Pixels much brighter than the mean of their rectangle: drawn text.
    int Bright(int x0, int y0, int w, int h, int threshold = 200) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const unsigned char* p = At(x, y);
                if (p[0] > threshold && p[1] > threshold && p[2] > threshold) ++n;
            }
        return n;
    }
    // Pixels in the menu's accent yellow: headings.
    int Yellow(int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const unsigned char* p = At(x, y);
                if (p[0] > 200 && p[1] > 150 && p[2] < 120) ++n;
            }
        return n;
    }
};

// Pixels of a rectangle whose colour differs clearly between two screenshots of the same size.
int Differing(const Png& a, const Png& b, int x0, int y0, int w, int h);

// Runs the client with a script in a fresh config folder whose regions say 127.0.0.1:0, so that
// the client hosts the rooms itself on a free port, whatever else this machine runs.
app_test::RunResult RunScript(const std::string& name, const std::string& lines);

}  // namespace menu_screens
