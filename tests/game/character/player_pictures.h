// What the player tests look for in a picture of the play scene: the player's colours (blue
// shirt, brown hair, red hearts) and outlined text such as a name tag.
#pragma once

#include <cstdlib>

#include "support/png_file.h"

namespace player_pictures {

struct Png : testing_support::PngFile {
    template <class Pred>
    int Count(int x0, int y0, int w, int h, Pred pred) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += pred(At(x, y));
        return n;
    }
    // Pixels that differ clearly from another picture's.
    int Differences(const Png& other, int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const unsigned char *a = At(x, y), *b = other.At(x, y);
                n += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
            }
        return n;
    }
};

inline bool ShirtBlue(const unsigned char* p) { return p[2] > 150 && p[2] > p[0] + 70 && p[1] > 70; }
inline bool HeartRed(const unsigned char* p) { return p[0] > 180 && p[1] < 60 && p[2] < 70; }
inline bool HairBrown(const unsigned char* p) {
    return p[0] > 50 && p[0] < 120 && p[1] > 25 && p[1] < 80 && p[2] < 50;
}
inline bool White(const unsigned char* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }
inline bool Black(const unsigned char* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; }

// Outlined text: white pixels with a black one two pixels away (clouds have no outline).
inline int OutlinedText(const Png& img, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (White(img.At(x, y)) && (Black(img.At(x - 2, y)) || Black(img.At(x + 2, y)) || Black(img.At(x, y - 2)) ||
                                        Black(img.At(x, y + 2))))
                ++n;
    return n;
}

// Where the guest stands in front of the host (1280x720): its shirt in the middle, left of the
// host's first-person arm, and its name tag above it.
struct Area {
    int x, y, w, h;
};
constexpr Area kGuestBody{360, 300, 440, 260};
constexpr Area kGuestTag{360, 40, 480, 400};
// Where the host stands side on in front of the guest's third-person camera, and where its arms
// hold a weapon.
constexpr Area kHostBody{420, 220, 100, 120};
constexpr Area kHostHold{360, 240, 100, 70};

}  // namespace player_pictures
