/*
 * Builds the menu's table of controls from one static list and returns it as a hidden page.
 * DesktopControls holds the rows; BuildControlsGuide spreads them over two columns and sizes the
 * dialog from their number, so a new row needs no change to the layout code. The page is made
 * under the canvas it is given, the caller shows it by activating the returned object, and its own
 * Close button deactivates it again.
 */
#include "game/lobby/controls_guide.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/lobby/menu_style.h"

namespace game {
namespace {

using S = MenuStyle;
using engine::ui::TextAnchor;

}  // namespace

const std::vector<ControlHelp>& DesktopControls() {
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is also the display order, down the left column and then down the
    // right one.
    static const std::vector<ControlHelp> rows = {
        {"W A S D", "Walk", "guide_walk"},
        {"Mouse", "Look around", "guide_look"},
        {"Left click", "Fire, or use what you hold", "guide_fire"},
        {"Space", "Jump", "guide_jump"},
        {"1 - 8, wheel", "Choose a hotbar slot", "guide_slots"},
        {"8", "Creative menu: blocks and objects", "guide_creative_menu"},
        {"R", "Rotate", "guide_rotate"},
        {"G", "Use a door or a sign", "guide_use"},
        {"C", "Sit, or get into a vehicle", "guide_sit"},
        {"X", "Get out of the vehicle", "guide_exit_vehicle"},
        {"F", "Freeze (gravity gun)", "guide_freeze"},
        {"E / Q", "Pull closer / push away (gravity gun)", "guide_plus_minus"},
        {"V", "First or third person", "guide_view"},
        {"Z", "Fly", "guide_fly"},
        {"Tab", "Player list", "guide_players"},
        {"Return", "Chat", "guide_chat"},
        {"Escape", "Pause, and free the pointer", "guide_pause"},
    };
    return rows;
}

engine::GameObject* BuildControlsGuide(engine::Transform& canvas) {
    engine::Engine& engine = canvas.gameObject().engine();
    engine::GameObject* page = engine::ui::CreateUiObject(engine, "GuidePanel", &canvas);
    S::Stretch(*page);
    engine::ui::Image* cover = engine::ui::CreateImage(page->transform(), {0, 0, 0, 0.55f}, {100, 100}, "Cover");
    S::Stretch(cover->gameObject());

    const std::vector<ControlHelp>& rows = DesktopControls();
    // Rounds up, so that an odd row goes to the left column: 17 rows give 18 / 2 = 9, nine on the
    // left and eight on the right.
    const int per_column = static_cast<int>(rows.size() + 1) / 2;
    const float key_w = 130, action_w = 300, column_w = key_w + action_w, column_gap = 30, row_h = 30;
    const float width = 2 * S::kPadding + 2 * column_w + column_gap;
    // Heading space, the rows, a gap of 24, the button and 18 below it: 9 rows of 30 give 384 plus
    // S::kRowHeight. The Close button is placed with the same 18 and S::kRowHeight, so change them
    // together.
    const float top = 72, height = top + per_column * row_h + 24 + S::kRowHeight + 18;
    engine::ui::Image* panel = S::Panel(page->transform(), "Panel", S::kDialog);
    S::Center(panel->gameObject(), width, height);
    engine::Transform& p = panel->transform();
    S::Place(S::Localize(S::Heading(p, "Controls"), "guide_title")->gameObject(), S::kPadding, 18, width - 2 * S::kPadding, 36);

    engine::GameObject* table = engine::ui::CreateUiObject(engine, "Rows", &p);
    S::Place(*table, S::kPadding, top, 2 * column_w + column_gap, per_column * row_h);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Fills column by column: of 17 rows, index 9 gives column 1 and row 0, so its keys start
        // at x = 460 and its action at 590. An empty list makes per_column 0, but then the loop
        // does not run and nothing is divided by it.
        const int column = static_cast<int>(i) / per_column, row = static_cast<int>(i) % per_column;
        const float x = column * (column_w + column_gap), y = row * row_h;
        engine::ui::Text* keys = S::Label(table->transform(), rows[i].keys, 17, S::kAccent, TextAnchor::MiddleLeft,
                                          std::string("Keys ") + rows[i].text_key);
        keys->SetFontStyle(engine::ui::FontStyle::Bold);
        S::Place(keys->gameObject(), x, y, key_w, row_h);
        engine::ui::Text* action = S::Label(table->transform(), rows[i].action, 17, S::kText, TextAnchor::MiddleLeft,
                                            rows[i].text_key);
        // A long action (Russian ones are) shrinks a little rather than lose its last word.
        action->SetResizeTextForBestFit(true);
        action->SetResizeTextMinSize(12);
        action->SetResizeTextMaxSize(17);
        S::Place(action->gameObject(), x + key_w, y, action_w, row_h);
        S::Localize(action, rows[i].text_key);
    }

    engine::ui::Button* close = S::Button(p, "Close", S::kPrimary, S::kFontSize, "Close");
    S::PlaceRight(close->gameObject(), S::kPadding, height - 18 - S::kRowHeight, 160, S::kRowHeight);
    S::LocalizeLabel(close->gameObject(), "dialog_close");
    engine::Ref<engine::GameObject> self(page);
    close->onClick.AddListener([self] { if (self) self->SetActive(false); });
    page->SetActive(false);
    return page;
}

}  // namespace game
