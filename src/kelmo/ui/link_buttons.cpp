/*
 * Opens web pages from buttons, with each click ending in OpenWebAddress, which checks the address
 * before handing it to the device. OpenURL fills an empty address from the shared default at
 * creation, while OpenPolicyURL reads the settings again at each click.
 */
#include "kelmo/ui/link_buttons.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/desktop_device.h"
#include "engine/device/device.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/kelmo_settings.h"

namespace Kelmo::UI {
namespace {

struct LinkState {
    std::string default_url;
};

bool OnIos() { return engine::Device::Current().PlatformName() == "iOS"; }

}  // namespace

bool OpenWebAddress(std::string_view url) {
    if (!engine::IsOpenableUrl(url)) {
        engine::Log::Warning("OpenURL: refused \"" + std::string(url) + "\": only http:// and https:// addresses open");
        return false;
    }
    return engine::Device::Current().OpenUrl(url);
}

std::string OpenURL::DefaultURL() {
    LinkState* s = KelmoRuntime::CurrentState<LinkState>();
    return s ? s->default_url : std::string();
}

void OpenURL::SetDefaultURL(std::string url) {
    if (LinkState* s = KelmoRuntime::CurrentState<LinkState>()) s->default_url = std::move(url);
}

void OpenURL::Created() {
    PointerClickBase::Created();
    // The default is copied here, so a later SetDefaultURL does not reach buttons already created.
    if (URL.empty()) URL = DefaultURL();
}

void OpenURL::Click(engine::ui::PointerEventData&) {
    // An empty iOS override falls back to URL.
    OpenWebAddress(OnIos() && !overrideForIOS.empty() ? overrideForIOS : URL);
}

std::string OpenPolicyURL::GetURL() const {
    const KelmoSettingsData& s = KelmoSettings::settings();
    if (OnIos()) return openTermsOfUse ? s.ios_terms_url : s.ios_policy_url;
    return openTermsOfUse ? s.android_terms_url : s.android_policy_url;
}

void OpenPolicyURL::FirstActive() {
    // openTermsOfUse must be set before this runs, because it selects the address tested here.
    if (GetURL().empty()) gameObject().SetActive(false);
}

void OpenPolicyURL::Click(engine::ui::PointerEventData&) { OpenWebAddress(GetURL()); }

}  // namespace Kelmo::UI
