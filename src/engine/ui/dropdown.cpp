/*
 * Keeps a selected index into a list of options and mirrors it in a caption text and image. A
 * click toggles between Show, which builds a blocker and a list of item buttons under the root
 * canvas, and Hide, which removes both. Clicking an item closes the list and passes its index to
 * SetValue, which clamps it, refreshes the caption and notifies listeners. The Refs list_ and
 * blocker_ are the only record of the popup, and list_ alone decides whether it counts as open.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_image.h"

namespace engine::ui {

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, nullptr});
    // The first options added to an empty drop-down make index 0 valid, so the caption may have to
    // change although value_ does not.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Written directly, so listeners of onValueChanged are not told about the reset.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
    // The lower bound of 0 keeps the clamp range valid when there are no options. With three
    // options a request for 7 becomes 2; with none it becomes 0.
    const int last = std::max(0, static_cast<int>(options.size()) - 1);
    v = std::clamp(v, 0, last);
    // Compared after clamping, so picking the current option again neither refreshes nor notifies.
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    // `options` is public and may have shrunk below value_. The caption is then blanked and the
    // image disabled, while value_ stays as it is.
    const OptionData* shown = value_ < static_cast<int>(options.size()) ? &options[static_cast<std::size_t>(value_)] : nullptr;
    if (Text* caption = captionText.Get()) caption->SetText(shown ? shown->text : std::string());
    if (Image* image = captionImage.Get()) {
        image->SetSprite(shown ? shown->image : nullptr);
        image->SetEnabled(shown && shown->image);
    }
}

void Dropdown::FirstActive() { RefreshShownValue(); }

void Dropdown::Disabled() {
    // The popup hangs under the root canvas, not under this object, so it would stay on screen if
    // it were not removed here.
    Hide();
    Selectable::Disabled();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show() {
    if (IsExpanded() || !IsActiveAndEnabled() || !IsInteractable() || options.empty()) return;
    Canvas* nearest = gameObject().GetComponentInParent<Canvas>();
    if (!nearest) return;
    Canvas* root = nearest->rootCanvas();
    RectTransform& canvas_rt = root->rectTransform();
    RectTransform& self = *GetComponent<RectTransform>();
    Engine& e = engine();

    // The blocker covers the canvas behind the list; a click on it closes the list.
    GameObject* blocker = CreateUiObject(e, "Blocker", &root->transform());
    RectTransform* brt = blocker->GetComponent<RectTransform>();
    brt->SetAnchors({0, 0}, {1, 1});
    brt->SetSizeDelta({0, 0});
    brt->SetAnchoredPosition({0, 0});
    // Keeps a layout group on the canvas object from moving or resizing the popup; the list gets
    // the same setting.
    blocker->AddComponent<LayoutElement>()->ignoreLayout = true;
    Image* blocker_image = blocker->AddComponent<Image>();
    blocker_image->SetColor(math::Color::Clear());
    Button* blocker_button = blocker->AddComponent<Button>();
    blocker_button->transition = Transition::None;
    Ref<Dropdown> self_ref(this);
    blocker_button->onClick.AddListener([self_ref] {
        if (Dropdown* d = self_ref.Get()) d->Hide();
    });
    blocker_ = Ref<GameObject>(blocker);

    // The list goes under the drop-down, in canvas coordinates (the root's pivot is its centre).
    math::Vec3 corners[4];
    self.GetWorldCorners(corners);
    // Corners run bottom-left, top-left, top-right. Converting them to the canvas's local space
    // gives the width and height in canvas units.
    const math::Vec2 bottom_left = canvas_rt.ScreenToLocalPoint({corners[0].x, corners[0].y});
    const math::Vec2 top_left = canvas_rt.ScreenToLocalPoint({corners[1].x, corners[1].y});
    const math::Vec2 top_right = canvas_rt.ScreenToLocalPoint({corners[2].x, corners[2].y});
    const float width = top_right.x - top_left.x;
    const float item_h = itemHeight > 0 ? itemHeight : (top_left.y - bottom_left.y);
    const float height = item_h * static_cast<float>(options.size());
    const Rect canvas_rect = canvas_rt.rect();
    // Opens upwards only if the list does not fit below and does fit above. With the canvas from
    // -300 to 300, a bottom edge at -250, a top edge at -220 and a height of 90, below would reach
    // -340 and above -130, so it goes above. If neither fits, it goes below.
    const bool below = bottom_left.y - height >= canvas_rect.yMin() || top_left.y + height > canvas_rect.yMax();

    GameObject* list = CreateUiObject(e, "Dropdown List", &root->transform());
    RectTransform* lrt = list->GetComponent<RectTransform>();
    lrt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The pivot is the list's corner that touches the drop-down: its top-left when hanging below,
    // its bottom-left when standing above.
    lrt->SetPivot(below ? math::Vec2{0, 1} : math::Vec2{0, 0});
    lrt->SetSizeDelta({width, height});
    lrt->SetAnchoredPosition(below ? bottom_left : top_left);
    list->AddComponent<LayoutElement>()->ignoreLayout = true;
    list->AddComponent<Image>()->SetColor(listColor);
    list_ = Ref<GameObject>(list);

    const Text* caption = captionText.Get();
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject* item = CreateUiObject(e, "Item " + std::to_string(i) + ": " + options[i].text, &list->transform());
        RectTransform* irt = item->GetComponent<RectTransform>();
        irt->SetAnchors({0, 1}, {1, 1});
        irt->SetPivot({0.5f, 1});
        irt->SetSizeDelta({0, item_h});
        // Items stack downwards from the list's top edge: with a height of 30, item 2 starts at
        // -60.
        irt->SetAnchoredPosition({0, -item_h * static_cast<float>(i)});
        Image* bg = item->AddComponent<Image>();
        bg->SetColor(static_cast<int>(i) == value_ ? selectedItemColor : itemColor);
        Button* b = item->AddComponent<Button>();
        const int index = static_cast<int>(i);
        b->onClick.AddListener([self_ref, index] {
            if (Dropdown* d = self_ref.Get()) {
                // Closing first means a listener run by SetValue finds the drop-down collapsed and
                // may call Show again.
                d->Hide();
                d->SetValue(index);
            }
        });
        Text* label = CreateText(item->transform(), options[i].text, caption ? caption->fontSize() : 14);
        label->SetColor(itemTextColor);
        label->SetAlignment(TextAnchor::MiddleLeft);
        label->SetRaycastTarget(false);
        if (caption) label->SetFont(caption->font());
        RectTransform& lrt2 = label->rectTransform();
        lrt2.SetAnchors({0, 0}, {1, 1});
        // Takes 16 units off the item's width, 8 on each side of the centred label.
        lrt2.SetSizeDelta({-16, 0});
        lrt2.SetAnchoredPosition({0, 0});
    }
}

void Dropdown::Hide() {
    Engine& e = engine();
    for (Ref<GameObject>* ref : {&list_, &blocker_}) {
        if (GameObject* go = ref->Get()) {
            // Deactivating takes the object out of use at once, whenever its destruction is
            // carried out. Resetting the Ref then makes IsExpanded false immediately. With nothing
            // open both steps are skipped, so repeated calls do no harm.
            go->SetActive(false);
            e.Destroy(go);
        }
        ref->Reset();
    }
}

}  // namespace engine::ui
