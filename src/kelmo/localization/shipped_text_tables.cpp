/*
 * Registers the compiled-in text tables as TextAsset resources, skipping a path that already loads
 * as one, so a table registered earlier keeps its place and is not counted.
 */
#include "kelmo/localization/shipped_text_tables.h"

#include <memory>
#include <string>

#include "kelmo/localization/text_asset.h"

namespace Kelmo::Localization {

int RegisterShippedTextTables(engine::Resources& resources) {
    int registered = 0;
    for (const ShippedTextTable& table : ShippedTextTables()) {
        const std::string path(table.resource);
        if (resources.Load<TextAsset>(path)) continue;
        resources.Register(path, std::make_shared<TextAsset>(TextAsset{std::string(table.text)}));
        ++registered;
    }
    return registered;
}

}  // namespace Kelmo::Localization
