// MapProgress: while a late join's snapshot arrives and is applied, its text reads "Receiving
// the map… 43 %" (text key hud_receiving_map); otherwise it is empty.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class MapProgress final : public engine::Component {
public:
    static constexpr const char* kTextKey = "hud_receiving_map";
    // The line for a share of the snapshot applied, 0 to 1: "Receiving the map… 43 %".
    static std::string Format(const std::string& label, double progress);

    engine::Ref<engine::ui::Text> text;  // its own text, found when created

protected:
    void Created() override;
    void Update() override;

private:
    int shown_ = -1;  // the percentage on the text; -1: empty
};

}  // namespace game
