// Url, Url2, Url3: the menu's three link buttons. Each opens its configured address in the
// browser: a shared guide document, the maker's page in the app store, and the game's own page.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class Url final : public engine::Component {
public:
    std::string address = "https://orvik.example.org/guide";
    void url();
};

class Url2 final : public engine::Component {
public:
    std::string address = "https://orvik.example.org/developer";
    void url2();
};

class Url3 final : public engine::Component {
public:
    std::string address = "https://orvik.example.org/game";
    void url3();
};

}  // namespace game
