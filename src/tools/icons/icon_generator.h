// IconGenerator: renders icon jobs with the game's own renderer into PNG files, 128 x 128 with
// a transparent background, from a fixed three-quarter view under a fixed light. The model is
// framed to fill the picture. Each picture is drawn at twice the size and averaged down, and
// drawn twice, over black and over white, which gives its exact coverage.
//
// The output folder keeps a manifest of a fingerprint per icon (the model's meshes, materials,
// textures and placement, and the generator's own settings). A job whose fingerprint and file
// are unchanged is not drawn again, so a second run costs only the fingerprints; the output is
// the same for the same input.
#pragma once

#include <string>
#include <vector>

#include "tools/icons/icon_jobs.h"

namespace engine {
class Engine;
class RenderSystem;
class ManualClock;
}  // namespace engine

namespace icons {

inline constexpr int kIconSize = 128;
inline constexpr int kSupersample = 2;
inline constexpr const char* kManifestName = "icons.manifest";

struct GeneratorReport {
    int rendered = 0;  // drawn and written
    int cached = 0;    // unchanged since the last run
    int failed = 0;    // no model, nothing visible, or a write that failed (each in `errors`)
    std::vector<std::string> errors;
};

class IconGenerator {
public:
    // `render` draws into a surface of kIconSize * kSupersample pixels square; the engine is
    // started, on an empty scene, and driven by `clock`.
    IconGenerator(engine::Engine& engine, engine::RenderSystem& render, engine::ManualClock& clock);

    GeneratorReport Run(const std::vector<IconJob>& jobs, const std::string& folder);

private:
    engine::Engine& engine_;
    engine::RenderSystem& render_;
    engine::ManualClock& clock_;
};

}  // namespace icons
