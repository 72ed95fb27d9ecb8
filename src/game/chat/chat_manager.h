// ChatManager: the play scene's chat. Players' messages, local warnings (red), announcements and
// kill lines appear as lines under the HUD's chat container and fade after `destroy_time`
// seconds; a line typed with a leading '/' goes to a hidden console of local commands instead.
// The chat sits on a scene object with a network view of its own (kViewId), through which
// "PostMassage" and "KillMessage" travel. A received line is shown only when it has the form its
// server-stamped sender could honestly have sent.
#pragma once

#include <set>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_instance.h"
#include "engine/network/remote_call_registry.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "math/color.h"
#include "net/protocol.h"

namespace engine {
class GameObject;
}

namespace game {

class ChatManager final : public IChatManager {
public:
    static constexpr bool kDisallowMultiple = true;
    static constexpr net::ObjectId kViewId = 2;
    static constexpr const char* kLineTemplate = "Other/message_box";
    static engine::SceneInstance<ChatManager> Instance;

    float destroy_time = 9;
    bool console = false;
    std::string player_color = "blue";

    // A typed line: nothing when empty, the console for '/', refused with "IncorrectSymbol (<)"
    // when it holds a '<', else shown here once and sent to the other players.
    void SendMessagePlayer(const std::string& message) override;
    // Shows an announcement or an own line.
    void PostMassage(const std::string& message);
    // The receiver of "PostMassage": shown only when it is a player line of the sender's nickname.
    void PostMassageRpc(std::string message, const engine::RemoteCallInfo& info);
    // A red line, local only.
    void PostWarning(const std::string& message);
    // The receiver of "KillMessage" (sent to all, the dying player's client included).
    void KillMessage(std::string killer, std::string killed, const engine::RemoteCallInfo& info);
    void PostKillMessage(const std::string& killer, const std::string& killed);
    void PostMassagePrivatProp(const std::string& owner_nickname) override;
    void PostMassageMaxVehicles() override;
    // The console: unlocks on the access phrase (the developer settings' "console_phrase", by
    // default "console" + the application version; empty disables it), then runs local commands.
    void CheckCommands(const std::string& message);

    // The access phrase in force.
    static std::string AccessPhrase();
    // Registers "Other/message_box" and the chat's remote calls.
    static void Register(engine::Engine& engine);

protected:
    void Created() override;
    void Destroyed() override;

private:
    engine::GameObject* PostLine(const std::string& text, const math::Color* color);
    void Refuse(net::ActorId sender, const char* what);

    std::set<net::ActorId> refused_senders_;  // each logged once
};

}  // namespace game
