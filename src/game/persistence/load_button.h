// LoadButton: one entry of a save list. Its first label shows the save's name; a click hands the
// entry to its list (start it from the menu, or save over it in the play scene), and its delete
// control removes the file.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class SavesList;

class LoadButton final : public engine::Component {
public:
    engine::Ref<SavesList> saveList;
    std::string save_name;  // the label: the file name up to its first '.'
    std::string file_name;  // "castle.xml"
    std::string map;        // the root element's name ("Texture10" for a "Desert" root); "" when unreadable

    // Bound to the entry's delete control.
    void DeleteSave();

protected:
    void FirstActive() override;
};

}  // namespace game
