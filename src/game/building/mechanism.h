// Mechanism: a door or a sign, on the root of the "Mechanism/" templates. The client that owns
// it makes every change and streams it (a door: `active`; a sign: `sign_text`, then
// `sign_color`); other clients ask the owner with remote calls, which the owner checks against
// the room's rules and the server-stamped sender. Doors and signs take owner-only damage and
// leave no debris.
//
// DoorHinge swings a door's leaf (and its collider) open about its hinge when "Open" is set.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/network/network_stream.h"
#include "engine/network/remote_call_registry.h"

namespace engine {
class AudioSource;
class GameObject;
class NetworkView;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class DoorHinge final : public engine::Component {
public:
    engine::Ref<engine::GameObject> leaf;  // turns about its own origin, the hinge
    float open_angle = 90;
    float swing_seconds = 0.4f;

    void SetBool(const std::string& name, bool value);  // "Open"
    bool open() const { return open_; }
    float angle() const { return angle_; }

protected:
    void Update() override;

private:
    void Apply();
    bool open_ = false;
    float angle_ = 0;
};

class Mechanism final : public engine::Component, public engine::NetworkStreamObserver {
public:
    enum class MechanismType : int { Door = 0, Sign = 1 };

    MechanismType type = MechanismType::Door;
    float hp = 100;
    bool destroyed = false;
    bool active = false;
    engine::Ref<engine::ui::Text> sign;
    engine::Ref<engine::ui::Image> panel;
    std::string sign_text;
    int sign_color = 0;
    bool save_active = false;
    engine::Ref<DoorHinge> animator;
    engine::Ref<engine::AudioSource> audio_source;
    // Door sounds this client played (each use plays one everywhere).
    int sounds_played = 0;

    // Toggles a door by the room's rules: offline and in free rooms anyone, in private rooms the
    // owner (others get "Not your object !"), in PvP rooms nobody.
    void Use();
    // Remote-call target: the owner flips the door; every client plays the sound. Refused in
    // PvP rooms, and in private rooms unless the owner sent it.
    void UseRpc(const engine::RemoteCallInfo& info = {});
    void TakeDamage(float damage, const engine::RemoteCallInfo& info = {});
    void DestroyMechanism();
    // Sign edits: the owner applies them, others forward them to the owner.
    void SetSignText(const std::string& text);
    void SetColor(int color);
    void SetSingTextRpc(std::string text, const engine::RemoteCallInfo& info = {});
    void SetColorRpc(int color, const engine::RemoteCallInfo& info = {});

    void OnSerializeView(engine::NetworkStream& stream) override;

protected:
    void Created() override;
    void FirstActive() override;

private:
    void SetActiveState(bool value);
    void ShowSign();
    void PlaySound();
    bool EditAllowed(const engine::RemoteCallInfo& info);
};

}  // namespace game
