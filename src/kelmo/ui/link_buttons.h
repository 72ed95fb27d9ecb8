// Link buttons. OpenURL opens its address (on iOS its iOS address when one is given) in the
// system browser; OpenPolicyURL opens the privacy policy or the terms page from the project
// settings, and hides itself when that address is empty. Only http:// and https:// addresses are
// ever opened: anything else is refused with a warning.
#pragma once

#include <string>
#include <string_view>

#include "kelmo/ui/pointer_click.h"

namespace Kelmo::UI {

// Opens an http(s) address through the device; false (with a warning) for any other address.
bool OpenWebAddress(std::string_view url);

class OpenURL final : public PointerClickBase {
public:
    // The address new link buttons start with: the maker's home page, configured by the game.
    static std::string DefaultURL();
    static void SetDefaultURL(std::string url);

    std::string URL;
    std::string overrideForIOS;

protected:
    void Created() override;
    void Click(engine::ui::PointerEventData& e) override;
};

class OpenPolicyURL final : public PointerClickBase {
public:
    bool openTermsOfUse = false;

    // ios_terms_url / ios_policy_url on iOS, android_terms_url / android_policy_url elsewhere.
    std::string GetURL() const;

protected:
    void FirstActive() override;
    void Click(engine::ui::PointerEventData& e) override;
};

}  // namespace Kelmo::UI
