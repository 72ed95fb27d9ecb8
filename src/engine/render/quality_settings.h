// QualitySettings: the numbered rendering presets, 0 (lowest) to 5, with names. A preset says
// whether shadows are drawn and how finely, how far shadows reach, how textures are filtered and
// how many particles may live at once. Settings screens switch presets by number.
#pragma once

#include <array>
#include <string_view>

namespace engine {

struct QualityPreset {
    std::string_view name;
    bool shadows = true;           // false: lights cast none whatever they ask for
    bool soft_shadows = true;      // false: soft shadows are drawn hard
    int shadow_map_size = 1024;    // texels per side
    float shadow_distance = 40;    // world units from the camera
    bool mipmaps = true;           // smoother distant textures
    int max_particles = 512;       // per burst
};

class QualitySettings {
public:
    static constexpr int kCount = 6;
    static const std::array<QualityPreset, kCount>& Presets();
    // The preset's name; "" for numbers outside 0..5.
    static std::string_view LevelName(int level);

    QualitySettings() = default;
    explicit QualitySettings(int level) { SetLevel(level); }

    int level() const { return level_; }
    int count() const { return kCount; }
    const QualityPreset& current() const { return Presets()[static_cast<std::size_t>(level_)]; }
    // The preset in force for the costly parts (shadow map size): a cheap change leaves them at
    // the previous preset until ApplyExpensiveChanges.
    const QualityPreset& expensive() const { return Presets()[static_cast<std::size_t>(expensive_level_)]; }

    // Switches preset; numbers outside 0..5 are clamped into it. With apply_expensive false
    // the costly parts wait for ApplyExpensiveChanges.
    void SetLevel(int level, bool apply_expensive = true);
    void IncreaseLevel(bool apply_expensive = true) { SetLevel(level_ + 1, apply_expensive); }
    void DecreaseLevel(bool apply_expensive = true) { SetLevel(level_ - 1, apply_expensive); }
    void ApplyExpensiveChanges() { expensive_level_ = level_; }

private:
    int level_ = 3;
    int expensive_level_ = 3;
};

}  // namespace engine
