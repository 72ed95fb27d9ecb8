#include "game/items/item_database.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/items/item_catalogue.h"

namespace game {

void ItemDatabase::Created() {
    const ItemCatalogue& catalogue = BuiltInItemCatalogue();
    if (!catalogue.ok()) {
        engine::Log::Error(catalogue.error);
        return;
    }
    items.reserve(catalogue.entries.size());
    for (const CatalogueEntry& entry : catalogue.entries) {
        Item item = entry.MakeItem();
        // Objects may be built outside a frame (no running engine for the constructor to ask).
        if (!item.item_icon) item.item_icon = engine().resources().Load<engine::Image>(Item::IconPath(item.item_name));
        items.push_back(std::move(item));
    }
}

const Item* ItemDatabase::FindItem(int id) const {
    for (const Item& item : items)
        if (item.item_id == id) return &item;
    return nullptr;
}

}  // namespace game
