/*
 * Builds the whole menu scene in code: backdrop, first page, lobby panel, overlays and music, all
 * wired to components on the canvas root. Builders run in a fixed order, since later ones use what
 * earlier ones left behind: the root's components come first, BuildFirstPage looks them up and
 * fills MainMenu's fields, and BuildLobbyPanel copies the first page's reference from there.
 * Clicks go through listeners that hold Refs and test them before use. Pages are not created on
 * demand; all exist from the start and are switched by activating and deactivating them.
 * RegisterLobby makes the scene and its templates known to the engine.
 */
#include "game/lobby/menu_scene.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "game/content/register_content.h"
#include "game/lobby/exit_application.h"
#include "game/lobby/get_android_perms.h"
#include "game/lobby/lobby_templates.h"
#include "game/lobby/main_menu.h"
#include "game/lobby/map_texture.h"
#include "game/lobby/menu_music.h"
#include "game/lobby/menu_style.h"
#include "game/lobby/scroll_rect_optimizer.h"
#include "game/lobby/server_manager.h"
#include "game/lobby/settings_panel.h"
#include "game/lobby/single_player_menu.h"
#include "game/lobby/slider_counter.h"
#include "game/lobby/splash_scene.h"
#include "game/lobby/url.h"
#include "game/lobby/controls_guide.h"
#include "game/lobby/region_names.h"
#include "game/settings/link_settings.h"
#include "kelmo/localization/localization_manager.h"
#include "game/settings/settings.h"
#include "kelmo/developer_menu/hidden_information.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "net/region.h"

namespace game {
namespace {

using S = MenuStyle;
using engine::Ref;
using engine::ui::TextAnchor;

// The size the layout is drawn for. It is also the canvas's reference size, so the positions below
// are in these units and not in screen pixels.
constexpr float kWidth = 1280, kHeight = 720;

// Lets the compiler work out the component type, so that the many field assignments below need not
// spell it.
template <class T>
Ref<T> R(T* p) {
    return Ref<T>(p);
}

// An empty Ref is skipped, so a listener may call this without a test of its own.
void Show(const Ref<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

engine::GameObject* FullScreen(engine::Transform& parent, const std::string& name) {
    engine::GameObject* object = engine::ui::CreateUiObject(parent.gameObject().engine(), name, &parent);
    S::Stretch(*object);
    return object;
}

// A grid of grounds to choose from: a picture per number, its caption, and a frame that marks
// the chosen one.
MapTexture* BuildMapTextureChooser(engine::Transform& parent, float x, float y, float cell, int columns,
                                   int caption_size) {
    // A caption size of 0 leaves the captions out and narrows the gap. The two callers use 12 and
    // 11. With 7 columns, cells of 58 and size 12, a caption takes 18 and the grid is 7 * 58 + 6 *
    // 11 = 472 wide and 2 * (58 + 18 + 11) - 11 = 163 high. Placed at y = 100 it ends at 263, just
    // above the New map button at 280.
    const bool captions = caption_size > 0;
    engine::Engine& engine = parent.gameObject().engine();
    engine::GameObject* root = engine::ui::CreateUiObject(engine, "MapTexture", &parent);
    const std::vector<int>& numbers = MenuMapTextures();
    const float gap = captions ? 11 : 8, caption_h = captions ? caption_size + 6.0f : 0;
    // Rounds up, so a last row that is only partly filled still gets its height: 14 numbers in 7
    // columns give 20 / 7 = 2 rows, and 15 would give 3.
    const int rows = (static_cast<int>(numbers.size()) + columns - 1) / columns;
    S::Place(*root, x, y, columns * cell + (columns - 1) * gap, rows * (cell + caption_h + gap) - gap);
    auto* chooser = root->AddComponent<MapTexture>();
    chooser->materials = numbers;
    Ref<MapTexture> c(chooser);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Goes row by row: with 7 columns, entry 9 is column 2 of row 1, which at cells of 58 and
        // captions of size 12 lies at x = 138 and y = 87.
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const float cx = col * (cell + gap), cy = row * (cell + caption_h + gap);
        engine::ui::Image* frame = engine::ui::CreateImage(root->transform(), S::kAccent, {cell + 6, cell + 6}, "Chosen");
        frame->SetRaycastTarget(false);
        // Three units larger than the picture on each side. It is created first and therefore
        // drawn behind, so only a border of 3 shows. Creating it after the picture would cover the
        // ground it is meant to mark.
        S::Place(frame->gameObject(), cx - 3, cy - 3, cell + 6, cell + 6);
        // One highlight per number and in the same order, because MapTexture matches the two lists
        // by index.
        chooser->highlights.emplace_back(frame);

        engine::ui::Image* picture = engine::ui::CreateImage(root->transform(), math::Color::White(), {cell, cell},
                                                             "Ground" + std::to_string(numbers[i]));
        auto image = MapTexture::Picture(engine, numbers[i]);
        // A number without a picture keeps the plain white tile, which can still be clicked and
        // chosen.
        if (image) picture->SetSprite(engine::ui::Sprite::Create(image));
        S::Place(picture->gameObject(), cx, cy, cell, cell);
        auto* button = picture->gameObject().AddComponent<engine::ui::Button>();
        button->targetGraphic = Ref<engine::ui::Graphic>(picture);
        const int index = static_cast<int>(i);
        // Passes the position in the list, not the texture number: the fourth entry sends 3, and
        // the chooser finds 18 there. The index is copied into the listener, since the loop
        // variable is gone by the time of a click.
        button->onClick.AddListener([c, index] { if (c) c->SetTexture(index); });
        if (captions) {
            engine::ui::Text* caption = S::Label(root->transform(), MapTexture::Caption(numbers[i]), caption_size, S::kMuted,
                                                 TextAnchor::MiddleCenter, "Caption");
            // A long name may reach into the gaps beside its picture rather than wrap.
            caption->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Overflow);
            S::Place(caption->gameObject(), cx - gap / 2, cy + cell + 1, cell + gap, caption_h);
            // Must be read before S::Localize can change the text, because the key is made from
            // the English caption: "Grass" gives "menu_caption_grass". Spaces are kept, so
            // "Construction site" gives a key with a space in it. Changing a caption therefore
            // changes its key in the text tables as well.
            std::string key = "menu_caption_" + caption->text();
            // The parameter is an unsigned char because tolower is undefined for negative values,
            // which a plain char can hold for bytes above 127.
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
            S::Localize(caption, key);
        }
    }
    return chooser;
}

// The background: a dimmed field of grass, the title, and the version in the corner.
void BuildBackdrop(engine::Engine& engine, engine::Transform& canvas) {
    auto* ground = FullScreen(canvas, "Background")->AddComponent<engine::ui::RawImage>();
    ground->SetTexture(engine.resources().Load<engine::Image>(MaterialPath(16)));
    // Repeats the texture instead of stretching it: 1280 / 80 by 720 / 80 is 16 by 9 tiles, each
    // 80 units square at the reference size.
    ground->SetUvRect({0, 0, kWidth / 80, kHeight / 80});
    ground->SetRaycastTarget(false);
    engine::ui::Image* dim = engine::ui::CreateImage(canvas, {0.02f, 0.03f, 0.06f, 0.72f}, {100, 100}, "Dim");
    S::Stretch(dim->gameObject());
    dim->SetRaycastTarget(false);

    engine::ui::Text* title = S::Label(canvas, "ORVIK", 60, S::kAccent, TextAnchor::MiddleCenter, "Title");
    title->SetFontStyle(engine::ui::FontStyle::Bold);
    title->gameObject().AddComponent<engine::ui::Shadow>()->effectDistance = {3, -3};
    S::Place(title->gameObject(), 0, 22, kWidth, 72);
    engine::ui::Text* subtitle = S::Localize(S::Label(canvas, "Build, ride and play together", 18, S::kMuted,
                                                      TextAnchor::MiddleCenter, "Subtitle"),
                                             "menu_subtitle");
    S::Place(subtitle->gameObject(), 0, 92, kWidth, 26);
    std::string version_text = "v";  // (not "v" + ...: g++ 12 warns wrongly about that form)
    version_text += engine::Device::Current().ApplicationVersion();
    engine::ui::Text* version = S::Label(canvas, version_text, 13, S::kMuted,
                                         TextAnchor::MiddleRight, "Version");
    // Only about the text's own width, as it is the developer menu's hidden spot: six quick taps
    // on the version open the access gate, and a stray click near the corner should not count.
    S::PlaceRight(version->gameObject(), 12, kHeight - 26, 64, 20);
    // Unlike the other backdrop layers, this label has to take pointer hits, or the taps would not
    // reach the component added to it.
    version->SetRaycastTarget(true);
    version->gameObject().AddComponent<Kelmo::HiddenInformation>();
}

// The region chooser and the settings are built on the canvas and not under root, so hiding the
// first page does not hide them and they can be moved in front of both pages.
struct FirstPage {
    engine::GameObject* root = nullptr;
    engine::GameObject* region_panel = nullptr;
    engine::GameObject* settings_panel = nullptr;
};

FirstPage BuildFirstPage(engine::Transform& canvas, MainMenu& main_menu, SinglePlayerMenu& single) {
    // Needs the Url2, Url3 and ExitApplication components on the canvas object already, and leaves
    // MainMenu's page, field and label references set for BuildLobbyPanel and for MainMenu itself.
    // The parts are built in the order in which they refer to each other: the region button is
    // made early, but its click is wired only once the chooser it opens exists.
    engine::Engine& engine = canvas.gameObject().engine();
    FirstPage page;
    page.root = FullScreen(canvas, "MainPage");
    engine::Transform& t = page.root->transform();
    Ref<MainMenu> menu(&main_menu);
    Ref<SinglePlayerMenu> offline(&single);
    // Two panels of 520 with 96 outside them: the left one spans 96 to 616 and the right one 664
    // to 1184, which leaves 48 between them. Both end at 140 + 452 = 592, and the bottom bar
    // starts 28 below that.
    const float pw = 520, ph = 452, py = 140, inner = pw - 2 * S::kPadding, x = S::kPadding;

    // ---- online ----
    engine::ui::Image* online = S::Panel(t, "OnlinePanel");
    S::Place(online->gameObject(), 96, py, pw, ph);
    engine::Transform& o = online->transform();
    S::Place(S::Localize(S::Heading(o, "Play online"), "menu_play_online")->gameObject(), x, 18, inner, 36);
    S::Place(S::Localize(S::Label(o, "Nickname", 16, S::kMuted), "menu_nickname")->gameObject(), x, 70, inner, S::kLabelHeight);
    engine::ui::InputField* nickname = S::Field(o, "Your name", "Nickname");
    nickname->characterLimit = 24;
    S::LocalizeLabel(nickname->gameObject(), "menu_your_name");
    S::Place(nickname->gameObject(), x, 94, inner, S::kRowHeight);
    // Each edit is stored at once, so there is no confirm step and Connect finds the latest text
    // in the preferences.
    nickname->onValueChanged.AddListener([menu](const std::string& name) { if (menu) menu->SetNickName(name); });

    S::Place(S::Localize(S::Label(o, "Region", 16, S::kMuted), "menu_region")->gameObject(), x, 154, inner, S::kLabelHeight);
    engine::ui::Button* region = S::Button(o, "", S::kInset, S::kFontSize, "Region");
    S::Place(region->gameObject(), x, 178, inner, S::kRowHeight);
    // Fetched before the "Change" label is added to the same button, while the button's own
    // caption is the only text of this page's making there. The caption is built empty; MainMenu
    // writes the region's name into it through region_label.
    engine::ui::Text* region_label = region->gameObject().GetComponentInChildren<engine::ui::Text>();
    region_label->SetAlignment(TextAnchor::MiddleLeft);
    region_label->rectTransform().SetOffsetMin({14, 0});
    engine::ui::Text* change = S::Label(region->transform(), "Change", 15, S::kAccent, TextAnchor::MiddleRight, "Change");
    S::PlaceRight(change->gameObject(), 14, 0, 120, S::kRowHeight);
    S::Localize(change, "menu_change");

    engine::ui::Button* multiplayer = S::Button(o, "Multiplayer", S::kPrimary, 24, "Multiplayer");
    S::Place(multiplayer->gameObject(), x, 262, inner, 64);
    S::LocalizeLabel(multiplayer->gameObject(), "menu_multiplayer");
    multiplayer->onClick.AddListener([menu] { if (menu) menu->Connect(); });
    engine::ui::Text* status = S::Label(o, "", 15, S::kMuted, TextAnchor::MiddleCenter, "Status");
    S::Place(status->gameObject(), x, 334, inner, 26);
    engine::ui::Text* hint = S::Label(o, "Join a server, or create your own for your friends.", 14,
                                      S::kMuted, TextAnchor::UpperLeft, "Hint");
    S::Place(hint->gameObject(), x, 372, inner, 48);
    S::Localize(hint, "menu_online_hint");

    // ---- offline ----
    engine::ui::Image* offline_panel = S::Panel(t, "OfflinePanel");
    S::Place(offline_panel->gameObject(), kWidth - 96 - pw, py, pw, ph);
    engine::Transform& f = offline_panel->transform();
    S::Place(S::Localize(S::Heading(f, "Play offline"), "menu_play_offline")->gameObject(), x, 18, inner, 36);
    S::Place(S::Localize(S::Label(f, "Ground of a new map", 16, S::kMuted), "menu_new_map_ground")->gameObject(), x, 70, inner, S::kLabelHeight);
    MapTexture* chooser = BuildMapTextureChooser(f, x, 100, 58, 7, 12);
    // The offline menu gets the chooser itself and not a number, so it can read the choice at the
    // time a new map is started.
    single.map_texture = R(chooser);
    engine::ui::Button* new_map = S::Button(f, "New map", S::kPrimary, 22, "NewMap");
    S::Place(new_map->gameObject(), x, 280, inner, 54);
    S::LocalizeLabel(new_map->gameObject(), "menu_new_map");
    new_map->onClick.AddListener([offline] { if (offline) offline->SinglePlayNew(); });

    S::Place(S::Localize(S::Label(f, "Saved maps", 16, S::kMuted), "menu_saved_maps")->gameObject(), x, 348, inner, S::kLabelHeight);
    // Four saves to a row; more scroll.
    engine::ui::ScrollRect* saves_view = engine::ui::CreateScrollView(f, {inner, 52}, 0, "SavedMapsView");
    S::Place(saves_view->gameObject(), x, 374, inner, 52);
    if (auto* bg = saves_view->gameObject().GetComponent<engine::ui::Image>()) bg->SetColor({0, 0, 0, 0});
    saves_view->movementType = engine::ui::ScrollRect::MovementType::Clamped;
    saves_view->horizontal = false;
    engine::GameObject* saves = &saves_view->content->gameObject();
    saves->SetName("SavedMaps");
    auto* grid = saves->AddComponent<engine::ui::GridLayoutGroup>();
    // Four cells and the three gaps of 8 between them fill the view's width less 24. A cell of 44
    // and a gap of 8 make 52, the height of the view, so one row shows at a time and each further
    // row lies exactly one view height lower.
    grid->cellSize = {(inner - 24 - 3 * 8) / 4, 44};
    grid->spacing = {8, 8};
    // Lets the content grow with its rows. Without it the content would keep its size, and rows
    // beyond the view could not be scrolled to.
    saves->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    // The save list itself (a SavesList with its entries) is added to this row by the layer that
    // owns the saves; the hint shows while there is none.
    engine::ui::Text* none = S::Label(saves_view->transform(), "No saved maps yet: save one while playing.", 15, S::kMuted,
                                      TextAnchor::MiddleLeft, "NoSaves");
    // A child of the view and not of its content, so the grid does not lay the hint out as if it
    // were a save.
    S::Place(none->gameObject(), 0, 0, inner, 44);
    S::Localize(none, "menu_no_saved_maps_hint");

    // ---- bottom bar: settings, guide, links, quit ----
    // The links lead where the stored addresses say; one without an address is left out, and
    // the others close up around the middle.
    engine::GameObject& root = canvas.gameObject();
    // These come back empty if the components were not added to the root before this call. The
    // link buttons would then be hidden, and Quit would do nothing.
    Ref<Url2> developer(root.GetComponent<Url2>());
    Ref<Url3> store(root.GetComponent<Url3>());
    Ref<ExitApplication> quit(root.GetComponent<ExitApplication>());
    const engine::Prefs& prefs = engine.prefs();
    // Has to happen before the list of shown buttons is made, since a link counts as present when
    // its address is not empty.
    if (developer) developer->address = LinkSettings::Address(prefs, LinkSettings::kDeveloperKey);
    if (store) store->address = LinkSettings::Address(prefs, LinkSettings::kStoreKey);
    main_menu.vk_url = LinkSettings::Address(prefs, LinkSettings::kCommunityKey);
    const char* labels[] = {"Settings", "Guide", "Developer", "Store", "Community", "Quit"};
    const char* keys[] = {"menu_settings", "menu_guide", "menu_developer", "menu_store", "menu_community", "menu_quit"};
    const bool shown[] = {true, true, developer && !developer->address.empty(), store && !store->address.empty(),
                          !main_menu.vk_url.empty(), true};
    // Settings, Guide and Quit are shown in every case, so the count is at least 3 and the total
    // stays positive. All six give 6 * 150 + 5 * 14 = 970, starting at x = 155; the three alone
    // give 478, starting at 401.
    const int count = static_cast<int>(std::count(std::begin(shown), std::end(shown), true));
    const float bw = 150, gap = 14, total = count * bw + (count - 1) * gap;
    engine::GameObject* bar = engine::ui::CreateUiObject(engine, "BottomBar", &t);
    S::Place(*bar, (kWidth - total) / 2, py + ph + 28, total, S::kRowHeight);
    // Holds the hidden buttons too. The listeners below pick buttons by fixed index, so the order
    // has to match labels, keys and shown, and leaving one out would shift the others.
    std::vector<engine::ui::Button*> buttons;
    for (int i = 0, placed = 0; i < 6; ++i) {
        engine::ui::Button* b = S::Button(bar->transform(), labels[i], i == 5 ? math::Color{0.55f, 0.22f, 0.2f, 1} : S::kButton,
                                          17, labels[i]);
        S::Place(b->gameObject(), placed * (bw + gap), 0, bw, S::kRowHeight);
        S::LocalizeLabel(b->gameObject(), keys[i]);
        b->gameObject().SetActive(shown[i]);
        // Only a shown button uses up a slot. If Store has no address, it is placed in slot 3 and
        // hidden, and Community then takes slot 3 as well, so the bar has no hole.
        if (shown[i]) ++placed;
        buttons.push_back(b);
    }
    // When no browser starts, the address is shown instead, so that it can be typed elsewhere.
    engine::ui::Text* link_message = S::Label(t, "", 15, S::kWarning, TextAnchor::MiddleCenter, "LinkMessage");
    S::Place(link_message->gameObject(), 0, py + ph + 28 + S::kRowHeight + 6, kWidth, 24);
    Ref<engine::ui::Text> message(link_message);
    // Shared by the three links. A successful start clears the line, so an address left from an
    // earlier failure does not stay on screen. The lambda holds only a Ref, so each listener can
    // keep its own copy after this function has returned.
    auto opened = [message](bool started, const std::string& address) {
        if (!message) return;
        message->SetText(started ? std::string()
                                 : Kelmo::Localization::LocalizationManager::GetString("menu_no_browser", "No browser opened. The address: ") +
                                       address);
    };
    Ref<engine::GameObject> guide_page(BuildControlsGuide(canvas));
    buttons[1]->onClick.AddListener([guide_page] { Show(guide_page, true); });
    buttons[2]->onClick.AddListener([developer, opened] { if (developer) opened(developer->url2(), developer->address); });
    buttons[3]->onClick.AddListener([store, opened] { if (store) opened(store->url3(), store->address); });
    buttons[4]->onClick.AddListener([menu, opened] { if (menu) opened(menu->OpenVk(), menu->vk_url); });
    buttons[5]->onClick.AddListener([quit] { if (quit) quit->Exit(); });

    // ---- region chooser ----
    page.region_panel = FullScreen(canvas, "RegionPanel");
    engine::ui::Image* cover = engine::ui::CreateImage(page.region_panel->transform(), {0, 0, 0, 0.55f}, {100, 100}, "Cover");
    S::Stretch(cover->gameObject());
    engine::ui::Image* regions = S::Panel(page.region_panel->transform(), "Panel", S::kDialog);
    S::Center(regions->gameObject(), 600, 400);
    engine::Transform& r = regions->transform();
    S::Place(S::Localize(S::Heading(r, "Choose a region"), "menu_choose_region")->gameObject(), x, 18, 600 - 2 * x, 36);
    Ref<engine::GameObject> region_panel(page.region_panel);
    // Place names in three columns; the region in use is marked when the chooser opens.
    const float rw = 176, rh = 40, rg = 8;
    // Shared ownership, because the listener that opens the chooser still needs the list after
    // this function has returned. Entry i belongs to region number i, which the colouring below
    // relies on.
    auto region_buttons = std::make_shared<std::vector<Ref<engine::ui::Image>>>();
    for (int i = 0; i < net::kRegionCount; ++i) {
        const net::Region code = static_cast<net::Region>(i);
        const std::string name(net::RegionName(code));
        engine::ui::Button* b = S::Button(r, RegionLabel(code), S::kButton, 16, "Region " + name);
        // Three columns of 176 with gaps of 8: region 4 is column 1 of row 1, so it sits at x +
        // 184 and 66 + 48 = 114.
        S::Place(b->gameObject(), x + (i % 3) * (rw + rg), 66 + (i / 3) * (rh + rg), rw, rh);
        region_buttons->emplace_back(b->gameObject().GetComponent<engine::ui::Image>());
        // The loop index is the region's number, the same one that SetRegion checks, casts and
        // stores. The chooser closes after the choice; a connection already made is not changed by
        // it.
        b->onClick.AddListener([menu, region_panel, i] {
            if (menu) menu->SetRegion(i);
            Show(region_panel, false);
        });
    }
    engine::ui::Button* close = S::Button(r, "Close", S::kPrimary, S::kFontSize, "Close");
    S::PlaceRight(close->gameObject(), x, 400 - 18 - S::kRowHeight, 160, S::kRowHeight);
    S::LocalizeLabel(close->gameObject(), "dialog_close");
    close->onClick.AddListener([region_panel] { Show(region_panel, false); });
    // Colours are set at each opening and not at each choice, so the mark is also right for the
    // stored region, which MainMenu reads only when it first becomes active.
    region->onClick.AddListener([region_panel, region_buttons, menu] {
        for (std::size_t i = 0; i < region_buttons->size(); ++i) {
            const bool current = menu && static_cast<int>(menu->current_region) == static_cast<int>(i);
            if ((*region_buttons)[i]) (*region_buttons)[i]->SetColor(current ? S::kPrimary : S::kButton);
        }
        Show(region_panel, true);
    });
    page.region_panel->SetActive(false);

    // From here on MainMenu can switch pages and write its labels. BuildLobbyPanel also reads
    // main_menu.main_menu, so this has to be done before that call.
    main_menu.main_menu = R(page.root);
    main_menu.input_field = R(nickname);
    main_menu.region_panel = R(page.region_panel);
    main_menu.region_label = R(region_label);
    main_menu.status_text = R(status);

    // ---- settings ----
    Settings* settings = BuildSettingsPanel(canvas.gameObject().transform());
    Ref<engine::GameObject> settings_root(&settings->gameObject());
    page.settings_panel = &settings->gameObject();
    buttons[0]->onClick.AddListener([settings_root] { Show(settings_root, true); });
    return page;
}

// Builds the server list on the left, the form for a new server on the right and the password box
// over both. The ServerManager and the ScrollRectOptimizer sit on the panel itself: the first gets
// the form and the password box, the second gets the list. It must run after BuildFirstPage, which
// sets the page that Back returns to. The panel is returned hidden; MainMenu::ShowLobby activates
// it once the client is in the lobby.
engine::GameObject* BuildLobbyPanel(engine::Transform& canvas, MainMenu& main_menu) {
    engine::GameObject* lobby = FullScreen(canvas, "LobbyPanel");
    engine::Transform& t = lobby->transform();
    auto* manager = lobby->AddComponent<ServerManager>();
    auto* list = lobby->AddComponent<ScrollRectOptimizer>();
    Ref<ServerManager> m(manager);
    Ref<ScrollRectOptimizer> l(list);
    // Both panels share this top and height and end at 126 + 572 = 698. The list spans 40 to 760
    // and the form 800 to 1240, so the margins and the gap are all 40.
    const float py = 126, ph = 572, x = 20;

    // ---- server list ----
    const float lw = 720;
    engine::ui::Image* servers = S::Panel(t, "ServerListPanel");
    S::Place(servers->gameObject(), 40, py, lw, ph);
    engine::Transform& s = servers->transform();
    S::Place(S::Localize(S::Heading(s, "Servers"), "lobby_title")->gameObject(), x, 16, 200, 36);
    engine::ui::Text* players = S::Label(s, "Players: 0", 15, S::kMuted, TextAnchor::MiddleLeft, "PlayerCount");
    S::Place(players->gameObject(), 150, 20, 120, 28);
    engine::ui::Text* count = S::Label(s, "Servers: 0", 15, S::kMuted, TextAnchor::MiddleLeft, "ServerCount");
    S::Place(count->gameObject(), 270, 20, 120, 28);
    engine::ui::Button* refresh = S::Button(s, "Refresh", S::kButton, 16, "Refresh");
    // Back takes 20 to 130 from the right edge, so 140 leaves a gap of 10 between the two buttons.
    S::PlaceRight(refresh->gameObject(), 140, 14, 116, 40);
    S::LocalizeLabel(refresh->gameObject(), "lobby_refresh");
    refresh->onClick.AddListener([l] { if (l) l->UpdateRoomList(); });
    engine::ui::Button* back = S::Button(s, "Back", S::kButton, 16, "Back");
    S::PlaceRight(back->gameObject(), x, 14, 110, 40);
    S::LocalizeLabel(back->gameObject(), "menu_back");

    engine::ui::ScrollRect* scroll = engine::ui::CreateScrollView(s, {lw - 2 * x, ph - 92}, 0, "ServerList");
    S::Place(scroll->gameObject(), x, 70, lw - 2 * x, ph - 90);
    if (auto* bg = scroll->gameObject().GetComponent<engine::ui::Image>()) bg->SetColor({0, 0, 0, 0.25f});
    scroll->movementType = engine::ui::ScrollRect::MovementType::Clamped;
    engine::ui::RectTransform* content = scroll->content.Get();
    // Each row is stretched to the list's width but keeps its own preferred height, 64 for a room
    // and 40 for the page switch. With forced height expansion a short list would spread its few
    // rows over the whole view.
    auto* column = content->gameObject().AddComponent<engine::ui::VerticalLayoutGroup>();
    column->spacing = 6;
    column->padding = {6, 6, 6, 6};
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    column->childControlHeight = true;
    column->childForceExpandHeight = false;
    auto* fitter = content->gameObject().AddComponent<engine::ui::ContentSizeFitter>();
    // Makes the content as high as its rows: three rooms take 6 + 3 * 64 + 2 * 6 + 6 = 216. The
    // view is 482 high, and it scrolls once the content grows beyond that.
    fitter->verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    engine::ui::Text* empty = S::Label(scroll->transform(), "No servers yet. Create one on the right!", 17, S::kMuted,
                                       TextAnchor::MiddleCenter, "Empty");
    // Laid over the view and not added to its content, so the layout group does not treat it as a
    // row. The list component gets the object below, to show or hide it.
    S::Stretch(empty->gameObject());
    S::Localize(empty, "lobby_no_servers");

    list->player_count_text = R(players);
    list->servers_count_text = R(count);
    list->scroll_rect = R(scroll);
    list->button_parent = R(content);
    list->empty_text = Ref<engine::GameObject>(&empty->gameObject());

    // ---- create form ----
    const float cw = 440, inner = cw - 2 * S::kPadding, cx = S::kPadding;
    engine::ui::Image* create = S::Panel(t, "CreatePanel");
    S::Place(create->gameObject(), kWidth - 40 - cw, py, cw, ph);
    engine::Transform& c = create->transform();
    S::Place(S::Localize(S::Heading(c, "Create a server"), "lobby_create_heading")->gameObject(), cx, 16, inner, 36);

    engine::ui::InputField* name = S::Field(c, "Server name (empty: random)", "ServerName");
    name->characterLimit = 32;
    S::LocalizeLabel(name->gameObject(), "lobby_server_name_hint");
    S::Place(name->gameObject(), cx, 62, inner, S::kRowHeight);

    // Two equal columns with 12 between them; the second one starts at cx + half + 12.
    const float half = (inner - 12) / 2;
    S::Place(S::Localize(S::Label(c, "Mode", 15, S::kMuted), "lobby_mode")->gameObject(), cx, 116, half, 20);
    engine::ui::Dropdown* mode = S::Choice(c, {"Creative Free", "Creative Private", "PvP 10x10"}, "GameMode");
    S::Place(mode->gameObject(), cx, 138, half, S::kRowHeight);
    // The keys follow the order of the options above. That order matters beyond the texts, because
    // the chosen index goes to SelectGamemode as a bare number: an option moved or inserted here
    // changes what the manager receives.
    S::LocalizeOptions(*mode, {"lobby_mode_creative_free", "lobby_mode_creative_private", "lobby_mode_pvp_10x10"});
    S::Place(S::Localize(S::Label(c, "Build mode", 15, S::kMuted), "lobby_build_mode")->gameObject(), cx + half + 12, 116, half, 20);
    engine::ui::Dropdown* build = S::Choice(c, {"Blocks", "Gravity Gun"}, "BuildMode");
    S::Place(build->gameObject(), cx + half + 12, 138, half, S::kRowHeight);
    S::LocalizeOptions(*build, {"lobby_build_blocks", "lobby_build_gravity_gun"});

    S::Place(S::Localize(S::Label(c, "Max players", 15, S::kMuted), "lobby_max_players")->gameObject(), cx, 194, 120, 28);
    engine::ui::Slider* max_players = S::Bar(c, 2, 20, true, 10, "MaxPlayers");
    // The bar starts 120 in, after its label, and ends 50 before the form's inner edge. The value
    // takes the last 44, which leaves 6 between them.
    S::Place(max_players->gameObject(), cx + 120, 194, inner - 170, 28);
    // Starts as "10" to agree with the slider's starting value; the SliderCounter added below ties
    // this text to the slider.
    engine::ui::Text* max_value = S::Label(c, "10", S::kFontSize, S::kText, TextAnchor::MiddleRight, "MaxPlayersValue");
    S::Place(max_value->gameObject(), cx + inner - 44, 194, 44, 28);
    max_value->gameObject().AddComponent<SliderCounter>()->slider = R(max_players);

    engine::ui::Toggle* pvp = S::Switch(c, "PvP: players can hurt each other", false, "PvP");
    S::Place(pvp->gameObject(), cx, 236, inner, 28);
    S::LocalizeLabel(pvp->gameObject(), "lobby_pvp_hint");

    S::Place(S::Localize(S::Label(c, "Ground", 15, S::kMuted), "menu_ground")->gameObject(), cx, 270, inner, 20);
    // Moved in by 3 because the marking frame reaches 3 beyond the picture, so the frame and not
    // the picture lines up with the form's margin. Two rows take 2 * (46 + 17 + 11) - 11 = 137 and
    // end at 433, above the password field at 444.
    MapTexture* ground = BuildMapTextureChooser(c, cx + 3, 296, 46, 7, 11);

    engine::ui::InputField* password = S::Field(c, "Password (optional)", "Password");
    password->SetContentType(engine::ui::InputField::ContentType::Password);
    password->characterLimit = 32;
    S::LocalizeLabel(password->gameObject(), "lobby_password_optional");
    S::Place(password->gameObject(), cx, 444, inner, S::kRowHeight);

    engine::ui::Button* create_button = S::Button(c, "Create server", S::kPrimary, 20, "Create");
    S::Place(create_button->gameObject(), cx, 498, inner, 48);
    S::LocalizeLabel(create_button->gameObject(), "lobby_create_server");
    create_button->onClick.AddListener([m] { if (m) m->CreateServer(); });
    engine::ui::Text* status = S::Label(c, "", 14, S::kWarning, TextAnchor::MiddleCenter, "Status");
    S::Place(status->gameObject(), cx, 548, inner, 20);

    // The manager gets the widgets themselves and not their values, so it can read what the player
    // has set when CreateServer is called. A control added to the form needs a field here as well.
    ServerCreateSetup& setup = manager->server_create_setup;
    setup.server_name_input_field = R(name);
    setup.gamemode_dropdown = R(mode);
    setup.players_slider = R(max_players);
    setup.pvp_toogle = R(pvp);
    setup.map_texture = R(ground);
    setup.password_input_field = R(password);
    manager->BuildMode = R(build);
    manager->status_text = R(status);
    // Connected after the fields above are set, so a change finds the manager complete.
    // SelectBuildmode takes no index, as the manager holds that drop-down in BuildMode, while
    // SelectGamemode is given the chosen one.
    build->onValueChanged.AddListener([m](int) { if (m) m->SelectBuildmode(); });
    mode->onValueChanged.AddListener([m](int i) { if (m) m->SelectGamemode(i); });

    // ---- password panel ----
    engine::GameObject* locked = FullScreen(t, "PasswordPanel");
    engine::ui::Image* cover = engine::ui::CreateImage(locked->transform(), {0, 0, 0, 0.55f}, {100, 100}, "Cover");
    S::Stretch(cover->gameObject());
    engine::ui::Image* box = S::Panel(locked->transform(), "Panel", S::kDialog);
    S::Center(box->gameObject(), 460, 250);
    engine::Transform& b = box->transform();
    const float bi = 460 - 2 * S::kPadding;
    S::Place(S::Localize(S::Heading(b, "This server is locked"), "lobby_locked")->gameObject(), S::kPadding, 18, bi, 36);
    engine::ui::InputField* typed = S::Field(b, "Password", "CheckPassword");
    typed->SetContentType(engine::ui::InputField::ContentType::Password);
    S::Place(typed->gameObject(), S::kPadding, 70, bi, S::kRowHeight);
    S::LocalizeLabel(typed->gameObject(), "lobby_password");
    engine::ui::Text* hint = S::Label(b, "", 15, S::kWarning, TextAnchor::MiddleLeft, "Hint");
    S::Place(hint->gameObject(), S::kPadding, 120, bi, 26);
    engine::ui::Button* join = S::Button(b, "Join", S::kPrimary, S::kFontSize, "Join");
    // Join and Cancel share the inner width equally with 12 between them, as the columns of the
    // form do.
    S::Place(join->gameObject(), S::kPadding, 170, (bi - 12) / 2, S::kRowHeight);
    engine::ui::Button* cancel = S::Button(b, "Cancel", S::kButton, S::kFontSize, "Cancel");
    S::Place(cancel->gameObject(), S::kPadding + (bi - 12) / 2 + 12, 170, (bi - 12) / 2, S::kRowHeight);
    S::LocalizeLabel(join->gameObject(), "lobby_join");
    S::LocalizeLabel(cancel->gameObject(), "dialog_cancel");
    join->onClick.AddListener([m] { if (m) m->CheckPassword(); });
    cancel->onClick.AddListener([m] { if (m) m->ClosePasswordPanel(); });
    manager->password_panel = Ref<engine::GameObject>(locked);
    manager->check_password_input_field = R(typed);
    manager->password_hint = R(hint);
    locked->SetActive(false);

    // Copies the first page's reference as it is now; if it were still empty, Back would hide the
    // lobby and show nothing in its place. Back does not disconnect, so the next press of
    // Multiplayer finds the client in the lobby and shows this panel at once.
    Ref<engine::GameObject> lobby_ref(lobby), first_page(main_menu.main_menu);
    back->onClick.AddListener([lobby_ref, first_page] {
        Show(lobby_ref, false);
        Show(first_page, true);
    });
    lobby->SetActive(false);
    return lobby;
}

}  // namespace

const std::vector<int>& MenuMapTextures() {
    // Grass, flowers, sand, dirt, rock, ice, water, lava, brick, wood, metal, netherrack.
    static const std::vector<int> numbers = {16, 108, 23, 18, 11, 48, 53, 55, 0, 6, 76, 36, MapTexture::kConstructionSite,
                                             MapTexture::kBuilders};
    return numbers;
}

void BuildMenuScene(engine::Engine& engine, engine::Scene& scene) {
    (void)scene;
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(engine, "MenuCanvas", {kWidth, kHeight}, 0.5f);
    engine::GameObject& root = canvas->gameObject();
    // The whole page stays on screen at any aspect (4:3, 21:9, portrait), with margins instead.
    root.GetComponent<engine::ui::CanvasScaler>()->screenMatchMode = engine::ui::CanvasScaler::ScreenMatchMode::Expand;
    // Added before any page is built, because BuildFirstPage looks up the links and the quit
    // action on this object and takes MainMenu and SinglePlayerMenu as arguments.
    root.AddComponent<ExitApplication>();
    root.AddComponent<Url2>();
    root.AddComponent<Url3>();
    root.AddComponent<GetAndroidPerms>();
    auto* main_menu = root.AddComponent<MainMenu>();
    auto* single = root.AddComponent<SinglePlayerMenu>();

    BuildBackdrop(engine, canvas->transform());
    BuildFirstPage(canvas->transform(), *main_menu, *single);
    // Last of the pages, since it reads the first page's reference from MainMenu. Its result is
    // what MainMenu activates on entering the lobby.
    main_menu->multiplayer_panel = Ref<engine::GameObject>(BuildLobbyPanel(canvas->transform(), *main_menu));
    // Overlays last, so that they cover both pages.
    if (main_menu->region_panel) main_menu->region_panel->transform().SetAsLastSibling();
    // Found by object name, so renaming the panel where it is built would skip this step without a
    // message. The lobby was added to the canvas after the overlays and would otherwise be drawn
    // over them.
    if (engine::Transform* settings = canvas->transform().Find("SettingsPanel")) settings->SetAsLastSibling();
    if (engine::Transform* guide = canvas->transform().Find("GuidePanel")) guide->SetAsLastSibling();

    // An object of its own outside the canvas, so that switching pages does not touch the music.
    engine::GameObject* audio = engine.CreateGameObject("MenuAudio");
    audio->AddComponent<engine::AudioListener>();
    audio->AddComponent<MenuMusic>();
}

// Call once the engine exists and before the menu scene is loaded. Only builder functions are
// registered here. The row templates come first, because the lobby inside the menu scene relies on
// them. A start scene that is already registered is kept, so code that wants its own must register
// it before this call.
void RegisterLobby(engine::Engine& engine) {
    RegisterLobbyTemplates(engine);
    engine.scenes().Register(kMenuSceneName, BuildMenuScene);
    // The framework's start scene, with something to see in it (it registers an empty one only
    // when none is there).
    if (!engine.scenes().Exists(Kelmo::SceneManagement::SceneLoaderBase::zero_scene))
        engine.scenes().Register(std::string(Kelmo::SceneManagement::SceneLoaderBase::zero_scene), BuildSplashScene, 0);
}

}  // namespace game
