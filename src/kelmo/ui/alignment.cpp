/*
 * Places an object once from its alignment rules. For both components Created and FirstActive use
 * awakeApply to decide which of them calls SetAlignment, which finds the scene camera, passes the
 * current position through the static CalculatePosition and writes the result back.
 * CalculateOffsetForPosition goes the other way and turns a position into offsets. The static
 * functions keep no state and treat each axis on its own.
 */
#include "kelmo/ui/alignment.h"

#include <cmath>

#include "engine/core/engine.h"
#include "kelmo/ui/safe_area_container.h"
#include "kelmo/ui/scene_camera.h"

namespace Kelmo::UI {

using Utility::GetScreen;

// ---- Alignment ---------------------------------------------------------------------------------

void Alignment::Created() {
    // This hook and FirstActive test opposite values of the same flag, so one placement happens as
    // long as awakeApply is not changed between them.
    if (awakeApply) SetAlignment();
}

void Alignment::FirstActive() {
    if (!awakeApply) SetAlignment();
}

void Alignment::SetAlignment() {
    auto camera = FindSceneCamera(engine());
    // Without a camera the object stays where it is, and no later attempt is scheduled.
    if (!camera) return;
    // The relative flag overrides hAlign and vAlign together, even when one of them is none.
    const hAlignment h = relative ? hAlignment::centerRelative : hAlign;
    const vAlignment v = relative ? vAlignment::centerRelative : vAlign;
    // An aligned axis depends on the camera and the offset, not on the old coordinate, so calling
    // again under the same view does not add the offset twice.
    transform().SetPosition(CalculatePosition(*camera, h, v, transform().position(), xOffset, yOffset));
}

// Example with the camera at x 2 and a view from -6 to 10: left with offset 1 gives -5, right with
// offset -1 gives 9, and centerRelative with 0.5 gives 2 + 8 * 0.5 = 6.
math::Vec3 Alignment::CalculatePosition(const Utility::OrthoCamera& camera, hAlignment hAlign, vAlignment vAlign,
                                        math::Vec3 position, float xOffset, float yOffset) {
    const math::Vec3 p = camera.position;
    const math::Vec3 min = GetScreen::MinWorld(camera);
    const math::Vec3 max = GetScreen::MaxWorld(camera);
    // Starting from the given position is what preserves z and any axis set to none.
    math::Vec3 out = position;
    switch (hAlign) {
        case hAlignment::left: out.x = min.x + xOffset; break;
        case hAlignment::center: out.x = p.x + xOffset; break;
        case hAlignment::right: out.x = max.x + xOffset; break;
        // The distance is made positive, so the offset's sign alone picks the side: 1 lands on the
        // right edge, -1 on the left edge, 0 on the camera.
        case hAlignment::centerRelative: out.x = p.x + std::fabs(max.x - p.x) * xOffset; break;
        case hAlignment::none: break;
    }
    switch (vAlign) {
        case vAlignment::top: out.y = max.y + yOffset; break;
        case vAlignment::center: out.y = p.y + yOffset; break;
        case vAlignment::bottom: out.y = min.y + yOffset; break;
        case vAlignment::centerRelative: out.y = p.y + std::fabs(max.y - p.y) * yOffset; break;
        case vAlignment::none: break;
    }
    return out;
}

// Each case must stay the inverse of the same case in CalculatePosition. With the camera at x 2
// and a view from -6 to 10, position 6 gives 12 for left, -4 for right and (6 - 2) / 8 = 0.5 for
// centerRelative.
math::Vec2 Alignment::CalculateOffsetForPosition(const Utility::OrthoCamera& camera, hAlignment hAlign,
                                                 vAlignment vAlign, math::Vec3 position) {
    const math::Vec3 p = camera.position;
    const math::Vec3 min = GetScreen::MinWorld(camera);
    const math::Vec3 max = GetScreen::MaxWorld(camera);
    math::Vec2 out;
    switch (hAlign) {
        case hAlignment::left: out.x = position.x - min.x; break;
        case hAlignment::center: out.x = position.x - p.x; break;
        case hAlignment::right: out.x = position.x - max.x; break;
        case hAlignment::centerRelative: {
            const float half = std::fabs(max.x - p.x);
            // A view without width would make half zero, so this case answers 0 instead of
            // dividing.
            out.x = max.x == p.x ? 0 : (position.x - p.x) / half;
            break;
        }
        case hAlignment::none: break;
    }
    switch (vAlign) {
        case vAlignment::top: out.y = position.y - max.y; break;
        case vAlignment::center: out.y = position.y - p.y; break;
        case vAlignment::bottom: out.y = position.y - min.y; break;
        case vAlignment::centerRelative: {
            const float half = std::fabs(max.y - p.y);
            // The same guard for a view without height.
            out.y = max.y == p.y ? 0 : (position.y - p.y) / half;
            break;
        }
        case vAlignment::none: break;
    }
    return out;
}

// ---- SafeAreaAlignment -------------------------------------------------------------------------

void SafeAreaAlignment::Created() {
    if (awakeApply) SetAlignment();
}

void SafeAreaAlignment::FirstActive() {
    if (!awakeApply) SetAlignment();
}

void SafeAreaAlignment::SetAlignment() {
    auto camera = FindSceneCamera(engine());
    // The camera is needed even with relativeSafeArea on, because it is dereferenced for the call
    // below.
    if (!camera) return;
    transform().SetPosition(
        CalculatePosition(*camera, hAlign, vAlign, transform().position(), xOffset, yOffset, relativeSafeArea));
}

math::Vec3 SafeAreaAlignment::CalculatePosition(const Utility::OrthoCamera& camera, hAlignment hAlign,
                                                vAlignment vAlign, math::Vec3 position, float xOffset, float yOffset,
                                                bool relativeSafeArea) {
    math::Vec3 centre, min, max;
    // In this branch the camera argument is not read. The centre is that of the safe area, so with
    // uneven insets it differs from the camera's position.
    if (relativeSafeArea) {
        centre = SafeAreaContainer::CenterSafeAreaWorld();
        min = SafeAreaContainer::MinSafeAreaWorld();
        max = SafeAreaContainer::MaxSafeAreaWorld();
    } else {
        centre = camera.position;
        min = GetScreen::MinWorld(camera);
        max = GetScreen::MaxWorld(camera);
    }
    // As in Alignment, z and axes set to none pass through unchanged.
    math::Vec3 out = position;
    switch (hAlign) {
        case hAlignment::left: out.x = min.x + xOffset; break;
        case hAlignment::center: out.x = centre.x + xOffset; break;
        case hAlignment::right: out.x = max.x + xOffset; break;
        case hAlignment::none: break;
    }
    switch (vAlign) {
        case vAlignment::top: out.y = max.y + yOffset; break;
        case vAlignment::center: out.y = centre.y + yOffset; break;
        case vAlignment::bottom: out.y = min.y + yOffset; break;
        case vAlignment::none: break;
    }
    return out;
}

// Inverts CalculatePosition as called with relativeSafeArea false. With the view's left edge at
// -6, position -4 gives offset 2 for left.
math::Vec2 SafeAreaAlignment::CalculateOffsetForPosition(const Utility::OrthoCamera& camera, hAlignment hAlign,
                                                         vAlignment vAlign, math::Vec3 position) {
    const math::Vec3 p = camera.position;
    const math::Vec3 min = GetScreen::MinWorld(camera);
    const math::Vec3 max = GetScreen::MaxWorld(camera);
    math::Vec2 out;
    switch (hAlign) {
        case hAlignment::left: out.x = position.x - min.x; break;
        case hAlignment::center: out.x = position.x - p.x; break;
        case hAlignment::right: out.x = position.x - max.x; break;
        case hAlignment::none: break;
    }
    switch (vAlign) {
        case vAlignment::top: out.y = position.y - max.y; break;
        case vAlignment::center: out.y = position.y - p.y; break;
        case vAlignment::bottom: out.y = position.y - min.y; break;
        case vAlignment::none: break;
    }
    return out;
}

}  // namespace Kelmo::UI
