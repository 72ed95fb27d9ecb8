// LangButton: the language button: its image shows the current language's flag and an optional
// caption says "Language: ..." in that language, both following every language change while it
// is active. Flags are sprites named after Language members (any letter case). With at most one
// language to choose from, the settings object that holds the button is hidden.
// SpawnAllToggles (an authoring step) fills a container with one LangToggle per flag.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "kelmo/localization/languages.h"

namespace Kelmo::Localization {

class LangButton final : public engine::Component {
public:
    using Requires = engine::ComponentList<engine::ui::Image>;

    // Language to its position in lang_array (built by ParseIcons).
    std::map<Language, int> lang_icons;
    engine::Ref<engine::ui::Image> img;
    std::vector<std::shared_ptr<const engine::ui::Sprite>> lang_array;
    engine::Ref<engine::GameObject> parentSettings;
    engine::Ref<engine::ui::RectTransform> toggles_parrent;
    std::shared_ptr<const engine::Template> toggle_template;
    engine::Ref<engine::ui::Text> language_text;

    engine::ui::Image* GetButtonImage() const { return img.Get(); }
    // Shows lang's flag when there is one, and its caption when there is a caption label.
    void SetSprite(Language lang);
    // lang's flag; nullptr with the error "Language icon not found for name: <name>".
    std::shared_ptr<const engine::ui::Sprite> GetLangSprite(Language lang) const;
    // "Язык: Русский" and the like: the caption written in the language itself; "Language: " +
    // member name for languages without one of their own.
    static std::string GetLangText(Language lang);

    // Rebuilds lang_icons from the sprites' names; a name that is no language logs "Icon Key
    // should be language name, but is: <name>" and is skipped; a later sprite of a language wins.
    void ParseIcons();
    // Replaces the children of toggles_parrent by one copy of toggle_template per indexed
    // language, in language order: named after the language, at unit scale, showing its flag on
    // the toggle's target image, its LangToggle set to the language, and in the container's
    // toggle group when it has one. Nothing without both a container and a template.
    void SpawnAllToggles();

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;
};

}  // namespace Kelmo::Localization
