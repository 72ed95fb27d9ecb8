// Screen: the size and shape of the surface the game draws to. The window (or the headless
// runner) writes it; the UI, cameras and layout helpers read it.
#pragma once

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct SafeArea {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom-left
};

class Screen {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    float dpi() const { return dpi_; }
    // The part of the screen not covered by notches and rounded corners; the whole screen on
    // desktop unless set.
    SafeArea safeArea() const {
        return has_safe_area_ ? safe_area_ : SafeArea{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    }
    ScreenOrientation orientation() const {
        if (orientation_ != ScreenOrientation::AutoRotation) return orientation_;
        return width_ >= height_ ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }

    void SetSize(int width, int height) {
        if (width > 0) width_ = width;
        if (height > 0) height_ = height;
    }
    void SetDpi(float dpi) { dpi_ = dpi; }
    void SetSafeArea(SafeArea area) {
        safe_area_ = area;
        has_safe_area_ = true;
    }
    void ClearSafeArea() { has_safe_area_ = false; }
    void SetOrientation(ScreenOrientation o) { orientation_ = o; }

    // Rotations the game allows when orientation is AutoRotation.
    bool autorotateToPortrait = false;
    bool autorotateToPortraitUpsideDown = false;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
    // Seconds of inactivity before the display may sleep; -1 never sleeps, -2 system setting.
    int sleepTimeout = -2;

private:
    int width_ = 1280;
    int height_ = 720;
    float dpi_ = 96;
    SafeArea safe_area_{};
    bool has_safe_area_ = false;
    ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
};

}  // namespace engine
