// Dropdown: a choice among options. Clicking it opens a list of the options under it (above it
// when there is no room below), drawn on top of its canvas, with a transparent blocker behind
// that closes the list when clicked elsewhere. Picking an option sets `value` (its index),
// shows it in captionText / captionImage and runs onValueChanged; SetValueWithoutNotify sets it
// silently. After changing `options` directly, call RefreshShownValue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Image;

class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<const Sprite> image;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    UiEvent<int> onValueChanged;

    // Look of the list: item height in canvas units (0: the drop-down's own height) and colours.
    float itemHeight = 0;
    math::Color listColor{1, 1, 1, 1};
    math::Color itemColor{1, 1, 1, 1};
    math::Color selectedItemColor{0.8f, 0.9f, 1, 1};
    math::Color itemTextColor{0.2f, 0.2f, 0.2f, 1};

    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);
    void ClearOptions();

    int value() const { return value_; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The open list's object (for tests and styling), or nullptr.
    GameObject* listObject() const { return list_.Get(); }

    void OnPointerClick(PointerEventData& e) override;

protected:
    void FirstActive() override;
    void Disabled() override;

private:
    void Set(int v, bool notify);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine::ui
