// What the localization services keep, one set per running framework (an engine slot, reached through KelmoRuntime).
// Internal to the module.
#pragma once

#include <memory>

#include "kelmo/localization/languages.h"
#include "kelmo/localization/localization_storage.h"
#include "kelmo/localization/localization_text.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo::Localization {

struct LocalizationState {
    std::shared_ptr<LocalizationText> localization_text;
    std::unique_ptr<LocalizationStorage> storage;
    SafeEvent<Language> on_language_loaded;
    // The language whose table was asked for last; results for other languages are stale.
    Language wanted_text_lang = Language::None;
};

// The slot of the current runtime; without a running framework, one process-wide set.
LocalizationState& CurrentLocalizationState();

}  // namespace Kelmo::Localization
