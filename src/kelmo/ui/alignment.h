// Alignment and SafeAreaAlignment: move a world object once to a place defined relative to the
// camera's visible area (Alignment) or to the screen's safe area (SafeAreaAlignment): an edge or
// the centre on each axis, plus an offset. They act once, when created (or when they first run
// with awakeApply off), and do not follow later camera moves or rotations.
#pragma once

#include "engine/core/component.h"
#include "kelmo/utility/get_screen.h"
#include "math/vec2.h"
#include "math/vec3.h"

namespace Kelmo::UI {

class Alignment final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;

    enum class vAlignment { none = 0, top = 1, center = 2, bottom = 3, centerRelative = 4 };
    enum class hAlignment { none = 0, left = 1, center = 2, right = 3, centerRelative = 4 };

    bool awakeApply = true;
    // Obsolete: treats both axes as centerRelative.
    bool relative = false;
    vAlignment vAlign = vAlignment::none;
    hAlignment hAlign = hAlignment::none;
    // World units; for centerRelative a fraction of the half width (height) of the view.
    float xOffset = 0;
    float yOffset = 0;

    // Moves the object now (nothing without a camera).
    void SetAlignment();

    // The world position for the rules; `none` keeps that axis of position, z is always kept.
    static math::Vec3 CalculatePosition(const Utility::OrthoCamera& camera, hAlignment hAlign, vAlignment vAlign,
                                        math::Vec3 position, float xOffset, float yOffset);
    // The offsets under which CalculatePosition gives position (0 for none, and for a
    // centerRelative axis whose view has no extent).
    static math::Vec2 CalculateOffsetForPosition(const Utility::OrthoCamera& camera, hAlignment hAlign,
                                                 vAlignment vAlign, math::Vec3 position);

protected:
    void Created() override;
    void FirstActive() override;
};

class SafeAreaAlignment final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;

    enum class vAlignment { none = 0, top = 1, center = 2, bottom = 3 };
    enum class hAlignment { none = 0, left = 1, center = 2, right = 3 };

    bool awakeApply = true;
    // Measure against the safe area instead of the whole camera view.
    bool relativeSafeArea = true;
    vAlignment vAlign = vAlignment::none;
    hAlignment hAlign = hAlignment::none;
    float xOffset = 0;
    float yOffset = 0;

    void SetAlignment();

    // With relativeSafeArea the reference points are the current screen's safe area converted to
    // world space through the camera; otherwise the camera's position and view bounds.
    static math::Vec3 CalculatePosition(const Utility::OrthoCamera& camera, hAlignment hAlign, vAlignment vAlign,
                                        math::Vec3 position, float xOffset, float yOffset, bool relativeSafeArea);
    // Always measured against the camera view.
    static math::Vec2 CalculateOffsetForPosition(const Utility::OrthoCamera& camera, hAlignment hAlign,
                                                 vAlignment vAlign, math::Vec3 position);

protected:
    void Created() override;
    void FirstActive() override;
};

}  // namespace Kelmo::UI
