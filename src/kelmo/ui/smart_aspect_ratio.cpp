/*
 * Compares the screen's ratio with the design ratio on creation, picks the first screen class it
 * reaches and rescales the orthographic camera by that class's strength. A screen narrower than
 * the last class leaves the size alone.
 */
#include "kelmo/ui/smart_aspect_ratio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"

namespace Kelmo::UI {

float SmartAspectRatio::SizeForAspect(float size, float aspect, float fraction, float defaultAspect) {
    return size * defaultAspect / ((defaultAspect - aspect) * (1 - fraction / 2) + aspect);
}

bool SmartAspectRatio::Approximately(float a, float b) {
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

void SmartAspectRatio::Created() {
    const float w = static_cast<float>(engine().screen().width());
    const float h = static_cast<float>(engine().screen().height());
    const bool landscape = h < w;
    const float c = landscape ? static_cast<float>(defaultAspectX) / static_cast<float>(defaultAspectY)
                              : static_cast<float>(defaultAspectY) / static_cast<float>(defaultAspectX);
    const float r = landscape ? w / h : h / w;
    if (Approximately(r, c)) return;

    const float g = std::nearbyint(r * 100) / 100;  // a half goes to the even neighbour
    const Aspect* chosen = nullptr;
    // The first match wins, so the list must run from wide to narrow. The screen's ratio is
    // rounded but the class's is cut off: 2340 x 1080 gives 2.17 against 2.16 for 13:6 and
    // matches.
    for (const Aspect& a : aspects) {
        if (a.y == 0) continue;
        const float e = std::trunc(static_cast<float>(a.x) / static_cast<float>(a.y) * 100) / 100;
        if (g > e || Approximately(g, e)) {
            chosen = &a;
            break;
        }
    }
    if (chosen && chosen->type != 0) {
        if (engine::Camera* camera = GetComponent<engine::Camera>()) {
            // With size 5 and aspect 1.6, type 2 gives 1.778 x 5 / 1.6 = 5.56, and 5.56 x 1.6 is
            // again the design half width of 8.89.
            const float s = camera->orthographicSize;
            const float a = camera->aspect();
            camera->orthographicSize = c * s / (a + (1 - chosen->type / 2) * (c - a));
        }
    }
    engine().Destroy(this);
}

}  // namespace Kelmo::UI
