// Tileable noise for generated textures: every field repeats over a square of `size` pixels,
// so a texture built from them has no seams when it repeats across a block face. All of them
// draw their randomness from a math::Random, so the same seed gives the same field.
#pragma once

#include <vector>

#include "math/random.h"
#include "math/vec2.h"

namespace game {

// Value noise in [0, 1] on a lattice of cells x cells (1 to 256 each way), smoothly interpolated.
class TileNoise {
public:
    TileNoise(math::Random& rng, int cells, int size = 64) : TileNoise(rng, cells, cells, size) {}
    // Stretched noise: fewer cells along one axis gives streaks along it (wood grain, bark).
    TileNoise(math::Random& rng, int cells_x, int cells_y, int size);
    float At(float x, float y) const;

private:
    int cells_x_;
    int cells_y_;
    float size_;
    std::vector<float> lattice_;
};

// Octaves of value noise (cells, 2 cells, 4 cells, ...) with halving weights, in [0, 1].
class TileFbm {
public:
    TileFbm(math::Random& rng, int cells, int octaves, int size = 64);
    float At(float x, float y) const;

private:
    std::vector<TileNoise> octaves_;
    float total_weight_ = 0;
};

// Cells around random sites with wrap-around distances: the nearest site and the distances to
// the nearest and the second nearest.
class TileVoronoi {
public:
    struct Sample {
        int cell = 0;
        float d1 = 0;
        float d2 = 0;
    };
    TileVoronoi(math::Random& rng, int count, int size = 64);
    Sample At(float x, float y) const;
    int count() const { return static_cast<int>(sites_.size()); }

private:
    std::vector<math::Vec2> sites_;
    float size_;
};

}  // namespace game
