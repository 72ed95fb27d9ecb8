// LocalizedDropdown: a drop-down whose option texts follow the current language, as
// LanguageTextKey does for a label. Option i shows the text of keys[i]; an option without a key,
// or whose key the table lacks, keeps the text it was built with. The chosen value is untouched.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/dropdown.h"
#include "kelmo/localization/languages.h"

namespace game {

class LocalizedDropdown final : public engine::Component {
public:
    using Requires = engine::ComponentList<engine::ui::Dropdown>;

    // One key of the text tables per option, in option order.
    std::vector<std::string> keys;

    // Rewrites the option texts in the installed table's language and the shown caption.
    void Refresh(Kelmo::Localization::Language any_lang);

protected:
    void Enabled() override;
    void Disabled() override;

private:
    std::vector<std::string> built_texts_;  // the options' texts as built, captured once
};

}  // namespace game
