// Url2, Url3: two of the menu's link buttons. Each opens its configured address in the browser:
// the maker's page in the app store, and the game's own page (Guide opens an in-game page).
// Each says whether a browser was started, so that the caller can show the address otherwise.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class Url2 final : public engine::Component {
public:
    std::string address = "https://orvik.example.org/developer";
    bool url2();
};

class Url3 final : public engine::Component {
public:
    std::string address = "https://orvik.example.org/game";
    bool url3();
};

}  // namespace game
