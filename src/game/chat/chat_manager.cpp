/*
 * Routes typed and received chat into text lines under the HUD's chat container. SendMessagePlayer
 * sends slash commands to CheckCommands; other accepted text is formatted, shown locally and sent
 * to the other clients, where PostMassageRpc checks it before showing it. Player lines, warnings
 * and kill lines all end in PostLine, which instantiates the template that Register must have
 * added beforehand. The console commands change state that later messages use, such as the player
 * colour and the nickname.
 */
#include "game/chat/chat_manager.h"

#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/chat/chat_lines.h"
#include "game/hud/gui_manager.h"
#include "game/play_scene/game_functions.h"
#include "game/play_scene/game_manager.h"
#include "game/play_scene/player_events.h"
#include "game/play_scene/player_properties.h"
#include "kelmo/developer_menu/developer_menu.h"

namespace game {

engine::SceneInstance<ChatManager> ChatManager::Instance;

namespace {

constexpr math::Color kWarningColor{1, 0, 0, 1};

// Builds the template for one chat line. PostLine fills in the text later and replaces the white
// only when it is given a colour.
engine::GameObject* BuildMessageBox(engine::Engine& e) {
    namespace ui = engine::ui;
    engine::GameObject* box = ui::CreateUiObject(e, "message_box");
    box->GetComponent<ui::RectTransform>()->SetSizeDelta({560, 24});
    auto* text = box->AddComponent<ui::Text>();
    text->SetFontSize(18);
    text->SetColor({1, 1, 1, 1});
    // Needed for the colour tags that PlayerLine and KillLine write; without it they would not be
    // read as markup.
    text->SetSupportRichText(true);
    text->SetAlignment(ui::TextAnchor::MiddleLeft);
    text->SetHorizontalOverflow(ui::HorizontalWrapMode::Wrap);
    // Keeps the lines from catching UI raycasts meant for what lies behind them.
    text->SetRaycastTarget(false);
    // White over a bright sky needs a dark edge.
    auto* outline = box->AddComponent<ui::Outline>();
    outline->effectColor = {0, 0, 0, 0.85f};
    outline->effectDistance = {1, -1};
    return box;
}

}  // namespace

void ChatManager::Register(engine::Engine& engine) {
    // The template goes into the resources of the engine passed in, on every call, whereas the
    // remote calls below are registered once per process because that registry is not tied to an
    // engine.
    engine.resources().RegisterTemplate(kLineTemplate, BuildMessageBox);
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RemoteCallRegistry::Register("PostMassage", &ChatManager::PostMassageRpc);
        engine::RemoteCallRegistry::Register("KillMessage", &ChatManager::KillMessage);
    });
}

void ChatManager::Created() { Instance.Set(this); }

void ChatManager::Destroyed() { Instance.Clear(this); }

std::string ChatManager::AccessPhrase() {
    return chat::ConsolePhrase(Kelmo::GetDeveloperMenuSettings().console_phrase,
                               engine::Device::Current().ApplicationVersion());
}

// Three outcomes: a slash message never leaves this client as chat, a message with a forbidden
// symbol only brings up a local warning, and the rest is shown and sent.
void ChatManager::SendMessagePlayer(const std::string& message) {
    if (message.empty()) return;
    if (message[0] == '/') {
        CheckCommands(message);
        return;
    }
    if (GameFunctions::CheckForIncorrectSymbol(message)) {
        PostWarning("IncorrectSymbol (<)");
        return;
    }
    engine::Network* network = engine::Network::Of(engine());
    // Nickname and colour are read at each send, so "set name" and "set color" take effect from
    // the next message. With nickname "Ann" and colour "blue", "hi" becomes
    // "<color=blue>Ann:</color> hi".
    const std::string line = chat::PlayerLine(player_color, network ? network->NickName() : std::string(), message);
    // The sender's own copy is shown directly, which is why the remote call below targets only the
    // others; outside a room this is the only copy.
    PostMassage(line);
    if (auto* view = GetComponent<engine::NetworkView>(); view && network && network->InRoom())
        view->RPC("PostMassage", net::Target::Others, line);
}

// Returns null when there is no chat container or the template gives no object. A null colour
// keeps the template's white.
engine::GameObject* ChatManager::PostLine(const std::string& text, const math::Color* color) {
    GuiManager* gui = GuiManager::Instance.Get();
    engine::Transform* parent = gui && gui->chat ? &gui->chat->transform() : nullptr;
    if (!parent) {
        engine::Log::Warning("ChatManager: no chat container for the line " + text);
        return nullptr;
    }
    engine::GameObject* line = engine().Instantiate(kLineTemplate, parent);
    if (!line) return nullptr;
    // Resets the line to its natural size under the new parent, whatever scale instantiation left
    // it with.
    line->transform().SetLocalScale({1, 1, 1});
    if (auto* t = line->GetComponent<engine::ui::Text>()) {
        t->SetText(text);
        if (color) t->SetColor(*color);
    }
    engine().Destroy(line, destroy_time);
    return line;
}

void ChatManager::PostMassage(const std::string& message) { PostLine(message, nullptr); }

void ChatManager::PostWarning(const std::string& message) { PostLine(message, &kWarningColor); }

void ChatManager::PostKillMessage(const std::string& killer, const std::string& killed) {
    PostLine(chat::KillLine(killer, killed), nullptr);
}

// The owner's nickname is not used; the warning reads the same for everyone.
void ChatManager::PostMassagePrivatProp(const std::string&) { PostWarning("Not your object !"); }

void ChatManager::PostMassageMaxVehicles() { PostWarning("MaxVehicles"); }

void ChatManager::Refuse(net::ActorId sender, const char* what) {
    // insert() reports true only for a sender not yet in the set. Chat and kill lines share that
    // set, so a player logged for one kind is not logged again for the other, and repeated bad
    // calls cannot flood the log.
    if (refused_senders_.insert(sender).second)
        engine::Log::Warning(std::string("ChatManager: dropped a ") + what + " from player " + std::to_string(sender) +
                             " that does not match its sender");
}

namespace {
// The sender's current nickname; the local one for a call the game made itself (offline).
std::optional<std::string> SenderNickname(engine::Engine& engine, net::ActorId sender) {
    engine::Network* network = engine::Network::Of(engine);
    // Actor 0 without a network gives an empty name rather than none, matching the empty name
    // SendMessagePlayer writes in that case.
    if (sender == 0) return network ? network->NickName() : std::string();
    const net::Player* player = network ? network->FindPlayer(sender) : nullptr;
    // No value means the sender is unknown, and both receivers below then refuse the call.
    if (!player) return std::nullopt;
    return player->nickname;
}
}  // namespace

void ChatManager::PostMassageRpc(std::string message, const engine::RemoteCallInfo& info) {
    const auto nickname = SenderNickname(engine(), info.sender);
    if (!nickname || !chat::IsGenuinePlayerLine(message, *nickname)) return Refuse(info.sender, "chat line");
    PostMassage(message);
}

void ChatManager::KillMessage(std::string killer, std::string killed, const engine::RemoteCallInfo& info) {
    const auto nickname = SenderNickname(engine(), info.sender);
    // Since the killed name must equal the sender's nickname, a kill line is accepted only from
    // the player who died, not from the killer.
    if (!nickname || !chat::IsGenuineKill(killer, killed, *nickname)) return Refuse(info.sender, "kill line");
    PostKillMessage(killer, killed);
}

// Works in two stages: until the console is unlocked, a message can only unlock it; afterwards
// messages are searched for commands. A message that matches nothing gets no reply.
void ChatManager::CheckCommands(const std::string& message) {
    if (!console) {
        const std::string phrase = AccessPhrase();
        // The phrase may stand anywhere in the message. An empty phrase has to be ruled out first,
        // because find() reports an empty string as present in any text.
        if (phrase.empty() || message.find(phrase) == std::string::npos) return;
        console = true;
        if (engine::Network* network = engine::Network::Of(engine()))
            if (const net::Player* local = network->LocalPlayer()) PlayerProperties::SetCreatorBool(*local, true);
        PostWarning("Console enable");
        // The unlocking message ends here and is not also run as a command.
        return;
    }
    // Commands are matched as substrings and tested from top to bottom, so the first match wins
    // and the rest are not tried.
    const auto has = [&](const char* what) { return message.find(what) != std::string::npos; };
    const auto set_skin = [&](int skin) {
        // The reply is posted even when there is no GameManager to take the number.
        if (GameManager* hub = GameManager::Instance.Get()) hub->skin_number = skin;
        PostWarning("Skin " + std::to_string(skin));
    };
    const auto set_state = [&](IPlayerManager::PlayerState state, const char* reply) {
        PlayerEvents::OnChangePlayerStateEvent(state);
        PostWarning(reply);
    };
    if (has("set skin 0")) return set_skin(0);
    if (has("set skin 1")) return set_skin(1);
    if (has("set skin 2")) return set_skin(2);
    if (has("set state stand")) return set_state(IPlayerManager::PlayerState::Stand, "Set state stand");
    if (has("set state sit")) return set_state(IPlayerManager::PlayerState::Sit, "Set state sit");
    if (has("set color")) {
        const auto word = chat::ThirdWord(message);
        // The colour goes into outgoing lines, and IsGenuinePlayerLine on the receiving side
        // refuses a line whose colour fails this same test.
        if (!word || !chat::IsColorWord(*word)) return;
        player_color = *word;
        return PostWarning("Set player color " + *word);
    }
    if (has("set name")) {
        const auto word = chat::ThirdWord(message);
        if (!word) return;
        if (engine::Network* network = engine::Network::Of(engine())) network->SetNickName(*word);
        return PostWarning("Set nickname " + *word);
    }
}

}  // namespace game
