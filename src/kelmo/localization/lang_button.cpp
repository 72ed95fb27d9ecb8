/*
 * Keeps a button's flag and caption in step with the current language and builds a set of language
 * toggles from the same sprites. ParseIcons maps each language to a position in lang_array, and
 * both the button and SpawnAllToggles look flags up through that map. Created builds the map
 * before Enabled first uses it; Enabled then subscribes SetSprite to language loads and Disabled
 * removes it. Because the map holds positions, ParseIcons must run again whenever lang_array
 * changes.
 */
#include "kelmo/localization/lang_button.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/localization/lang_toggle.h"
#include "kelmo/localization/localization_manager.h"

namespace Kelmo::Localization {
namespace {

using Listener = SafeEvent<Language>::Listener;

// Captions written in each language; the others say "Language: " and the English name.
constexpr std::pair<Language, std::string_view> kCaptions[] = {
    {Language::Belarusian, "Мова: Беларуская"},
    {Language::Catalan, "Idioma: català"},
    {Language::Chinese, "语言中文"},
    {Language::Czech, "Jazyk: čeština"},
    {Language::Danish, "Sprog: dansk"},
    {Language::Dutch, "Taal: Nederlands"},
    {Language::Finnish, "Suomalainen"},
    {Language::French, "Langue: Française"},
    {Language::German, "Sprache: Deutsche"},
    {Language::Greek, "ελληνική γλώσσα"},
    {Language::Indonesian, "Bahasa: Indonesia"},
    {Language::Italian, "lingua italiana"},
    {Language::Japanese, "日本語"},
    {Language::Korean, "언어 한국어"},
    {Language::Norwegian, "Norsk språk"},
    {Language::Polish, "Język: Polski"},
    {Language::Portuguese, "Idioma: Portugues"},
    {Language::Romanian, "limba română"},
    {Language::Russian, "Язык: Русский"},
    {Language::Spanish, "Lengua: Española"},
    {Language::Turkish, "Dil Türkçe"},
    {Language::Ukrainian, "Мова: Українська"},
    {Language::Vietnamese, "Tiếng việt"},
    {Language::Hindi, "भाषा हिंदी"},
};

}  // namespace

std::string LangButton::GetLangText(Language lang) {
    for (const auto& [member, caption] : kCaptions)
        if (member == lang) return std::string(caption);
    return "Language: " + Languages::Name(lang);
}

void LangButton::Created() {
    if (Languages::available_languages().size() <= 1 && parentSettings) parentSettings->SetActive(false);
    img = GetComponent<engine::ui::Image>();
    ParseIcons();
}

void LangButton::Enabled() {
    // Language changes are not heard while the button is disabled, so the current one is applied
    // at once on enabling.
    SetSprite(Languages::GetLanguage());
    LocalizationManager::OnLanguageLoaded() += Listener::Bind(this, &LangButton::SetSprite);
}

// Removal works by binding the same object and method again, so this must match the binding in
// Enabled.
void LangButton::Disabled() { LocalizationManager::OnLanguageLoaded() -= Listener::Bind(this, &LangButton::SetSprite); }

void LangButton::ParseIcons() {
    lang_icons.clear();
    for (std::size_t i = 0; i < lang_array.size(); ++i) {
        const auto& sprite = lang_array[i];
        // Empty slots are skipped without an error, and i still advances, so the stored positions
        // stay true to lang_array.
        if (!sprite) continue;
        const auto lang = Languages::Parse(sprite->name, true);
        // "None" parses as a member but is not a language to choose, so it is rejected like an
        // unknown name.
        if (!lang || *lang == Language::None) {
            KelmoDebugExtensions::Error(KelmoDebug::Localization,
                                        "Icon Key should be language name, but is: " + sprite->name);
            continue;
        }
        lang_icons[*lang] = static_cast<int>(i);
    }
}

void LangButton::SetSprite(Language lang) {
    auto it = lang_icons.find(lang);
    // Without a flag for lang the previous picture stays, while the caption still changes. No
    // error is logged here, unlike in GetLangSprite.
    if (it != lang_icons.end() && img) img->SetSprite(lang_array[static_cast<std::size_t>(it->second)]);
    if (language_text) language_text->SetText(GetLangText(lang));
}

std::shared_ptr<const engine::ui::Sprite> LangButton::GetLangSprite(Language lang) const {
    auto it = lang_icons.find(lang);
    if (it == lang_icons.end()) {
        KelmoDebugExtensions::Error(KelmoDebug::Localization,
                                    "Language icon not found for name: " + Languages::Name(lang));
        return nullptr;
    }
    return lang_array[static_cast<std::size_t>(it->second)];
}

void LangButton::SpawnAllToggles() {
    if (!toggles_parrent || !toggle_template) return;
    engine::Transform* parent = &toggles_parrent->transform();
    // As an authoring step this may run on an object whose Created has not run, so the map is
    // built on demand.
    if (lang_icons.empty()) ParseIcons();
    // Counts down because each immediate destruction shortens the child list; counting up would
    // skip every second child.
    for (int i = parent->childCount() - 1; i >= 0; --i) engine().DestroyImmediate(&parent->GetChild(i)->gameObject());
    auto* group = parent->gameObject().GetComponent<engine::ui::ToggleGroup>();
    for (const auto& [lang, index] : lang_icons) {
        const auto sprite = lang_array[static_cast<std::size_t>(index)];
        // A plain copy for the lambda below, since structured bindings cannot be captured before
        // C++20.
        const Language language = lang;
        engine::GameObject* copy = engine().Instantiate(*toggle_template, parent, [&](engine::GameObject& go) {
            if (auto* lt = go.GetComponentInChildren<LangToggle>(true)) lt->lang = language;
        });
        // A failed copy loses only its own language; the loop goes on with the rest.
        if (!copy) continue;
        copy->SetName(Languages::Name(language));
        copy->transform().SetLocalScale({1, 1, 1});
        if (auto* toggle = copy->GetComponentInChildren<engine::ui::Toggle>(true)) {
            // The target graphic may be missing or not an image; the cast then gives null and the
            // toggle keeps its template look.
            if (auto* flag = dynamic_cast<engine::ui::Image*>(toggle->targetGraphic.Get())) flag->SetSprite(sprite);
            if (group) toggle->SetGroup(group);
        }
    }
}

}  // namespace Kelmo::Localization
