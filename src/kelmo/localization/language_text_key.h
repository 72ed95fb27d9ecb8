// Labels that follow the current language. LanguageTextKey shows the text of its key on the label
// of its object and keeps doing so, refreshed on every language change, while it is active; a key
// missing from the table, or no table yet, leaves the authored text (captured as the default) in place.
// LanguageText is the older form keyed by the AliasNames enumeration.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "kelmo/localization/languages.h"

namespace Kelmo::Localization {

class LanguageTextKey final : public engine::Component {
public:
    using Requires = engine::ComponentList<engine::ui::Text>;

    // A key of the text tables (the authoring tools offer the keys of the shipped tables here).
    std::string text_key;
    // The text shown when the key is missing; when empty, the label's text at the first refresh.
    std::string defaultValue;

    // Shows GetString(text_key, defaultValue); the language is that of the installed table.
    void Refresh(Language any_lang);

protected:
    void Enabled() override;
    void Disabled() override;
};

// The obsolete label keyed by alias. Deprecated. Use Localized Text (LanguageTextKey).
class LanguageText final : public engine::Component {
public:
    using Requires = engine::ComponentList<engine::ui::Text>;
    enum class AliasNames { play_btn = 0 };

    AliasNames alias = AliasNames::play_btn;

    // The alias's member name as the key; a missing key shows "####".
    static std::string AliasKey(AliasNames alias);
    void Refresh(Language any_lang);

protected:
    void Enabled() override;
    void Disabled() override;
};

// Makes `label` follow `key` from now on. The key is set while its object is inactive, so that
// the label's first refresh already sees it; the object's active state is kept.
LanguageTextKey* FollowTextKey(engine::ui::Text& label, const std::string& key);

}  // namespace Kelmo::Localization
