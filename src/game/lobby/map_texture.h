// MapTexture: the chooser of a new map's ground on the new-map and room-creation screens. It
// offers a list of map texture numbers (block materials, and the special environments 1000 and
// 2000) and keeps the chosen one; its entries' frames light up on the chosen one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
struct Image;
namespace ui {
class Graphic;
}
}  // namespace engine

namespace game {

class MapTexture final : public engine::Component {
public:
    static constexpr int kConstructionSite = 1000;
    static constexpr int kBuilders = 2000;

    int current_texture = 0;
    std::vector<int> materials;  // the numbers offered, in display order

    // One highlight per entry of materials (optional): shown only on the chosen entry.
    std::vector<engine::Ref<engine::ui::Graphic>> highlights;

    // Chooses the entry at index value of materials; other indices are refused.
    void SetTexture(int value);
    int GetTexture() const { return current_texture; }

    // The picture of a map texture number: the block material's texture, or a drawn tile for
    // the two environments; nullptr for numbers that have neither.
    static std::shared_ptr<const engine::Image> Picture(engine::Engine& engine, int number);
    // A short name for the chooser's caption ("Grass", "Construction site").
    static std::string Caption(int number);

protected:
    void Created() override;

private:
    void ShowHighlight();
};

}  // namespace game
