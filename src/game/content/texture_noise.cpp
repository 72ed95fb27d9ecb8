/*
 * Builds repeating noise fields from random values drawn once in the constructors; sampling
 * afterwards only reads them. TileNoise blends lattice values, TileFbm sums several such lattices,
 * and TileVoronoi measures distances to scattered sites. The order of draws from the shared
 * generator decides the result, so reordering constructions changes the textures.
 */
#include "game/content/texture_noise.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

// The slope is zero at 0 and 1, so neighbouring cells join without a visible crease.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// The remainder of a negative number is negative in C++, hence the second step: -1 with n = 8
// gives 7.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

constexpr int kMaxCells = 256;

}  // namespace

TileNoise::TileNoise(math::Random& rng, int cells_x, int cells_y, int size)
    : cells_x_(std::clamp(cells_x, 1, kMaxCells)), cells_y_(std::clamp(cells_y, 1, kMaxCells)), size_(static_cast<float>(size)) {
    lattice_.resize(static_cast<std::size_t>(cells_x_) * cells_y_);
    for (float& v : lattice_) v = rng.Value();
}

// With 8 cells over 64 pixels, x = 60 gives 7.5, halfway between column 7 and column 8, which
// wraps to column 0. That is what closes the seam.
float TileNoise::At(float x, float y) const {
    const float fx = x / size_ * cells_x_, fy = y / size_ * cells_y_;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = Smooth(fx - ix), ty = Smooth(fy - iy);
    auto at = [&](int cx, int cy) {
        return lattice_[static_cast<std::size_t>(Wrap(cy, cells_y_)) * cells_x_ + Wrap(cx, cells_x_)];
    };
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

TileFbm::TileFbm(math::Random& rng, int cells, int octaves, int size) {
    float weight = 1;
    for (int i = 0; i < std::max(1, octaves); ++i) {
        // Four cells and three octaves give lattices of 4, 8 and 16 cells with weights 1, 0.5 and
        // 0.25. Dividing by their total, 1.75, keeps the sum in range.
        octaves_.emplace_back(rng, cells << i, size);
        total_weight_ += weight;
        weight *= 0.5f;
    }
}

float TileFbm::At(float x, float y) const {
    float sum = 0, weight = 1;
    for (const auto& o : octaves_) {
        sum += o.At(x, y) * weight;
        weight *= 0.5f;
    }
    return sum / total_weight_;
}

TileVoronoi::TileVoronoi(math::Random& rng, int count, int size) : size_(static_cast<float>(size)) {
    for (int i = 0; i < std::max(1, count); ++i) sites_.push_back({rng.Value() * size_, rng.Value() * size_});
}

TileVoronoi::Sample TileVoronoi::At(float x, float y) const {
    Sample s;
    float best = std::numeric_limits<float>::max(), second = best;
    for (int i = 0; i < count(); ++i) {
        float dx = std::fabs(x - sites_[static_cast<std::size_t>(i)].x);
        float dy = std::fabs(y - sites_[static_cast<std::size_t>(i)].y);
        // Takes the shorter way round the tile: at size 64, x = 62 and a site at 2 are 4 apart,
        // not 60. This expects x and y to lie within the tile.
        dx = std::min(dx, size_ - dx);
        dy = std::min(dy, size_ - dy);
        const float d = dx * dx + dy * dy;
        if (d < best) {
            second = best;
            best = d;
            s.cell = i;
        } else if (d < second) {
            second = d;
        }
    }
    s.d1 = std::sqrt(best);
    s.d2 = std::sqrt(second);
    return s;
}

}  // namespace game
