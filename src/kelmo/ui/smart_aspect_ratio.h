// SmartAspectRatio: corrects an orthographic camera's size once, when it is created, so that
// scenes drawn for the design ratio (16:9) keep a sensible field of view on wider or narrower
// screens. The screen is matched to the first screen class of `aspects` it reaches; the class's
// `type` says how strongly to correct (0 not at all, 2 keep the whole design width, 1 halfway).
// The component then removes itself, except when the screen already has the design ratio.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace Kelmo::UI {

class SmartAspectRatio final : public engine::Component {
public:
    static constexpr int kExecutionOrder = -50;
    static constexpr bool kDisallowMultiple = true;
    using Requires = engine::ComponentList<engine::Camera>;

    struct Aspect {
        int x = 0;
        int y = 0;
        float type = 0;
    };

    int defaultAspectX = 16;
    int defaultAspectY = 9;
    std::vector<Aspect> aspects = {{13, 6, 1}, {37, 18, 1}, {18, 9, 1}, {16, 9, 0},
                                   {17, 10, 2}, {16, 10, 2}, {3, 2, 1}, {4, 3, 1}};

    // size · defaultAspect / ((defaultAspect − aspect) · (1 − fraction/2) + aspect).
    static float SizeForAspect(float size, float aspect, float fraction, float defaultAspect);
    // Equal within 1e-6 of the larger magnitude, or within eight of the smallest float.
    static bool Approximately(float a, float b);

protected:
    void Created() override;
};

}  // namespace Kelmo::UI
