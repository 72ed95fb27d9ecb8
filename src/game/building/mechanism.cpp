/*
 * Runs doors and signs, with their swing, sound, damage and network state. A door use passes from
 * Use to UseRpc, where the owner flips `active` through SetActiveState, which also drives the
 * DoorHinge. A sign edit is applied at once by the owner or sent to it as a remote call, then
 * shown by ShowSign. OnSerializeView carries the owner's result to the other clients, so handlers
 * that change state test ownership first.
 */
#include "game/building/mechanism.h"

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/building/mechanism_manager.h"
#include "game/building/room_rules.h"
#include "game/building/sign_text.h"
#include "game/sounds/game_sounds.h"

namespace game {

// ---- DoorHinge -------------------------------------------------------------------------------

void DoorHinge::SetBool(const std::string& name, bool value) {
    if (name == "Open") open_ = value;
}

void DoorHinge::Update() {
    const float target = open_ ? open_angle : 0.0f;
    if (angle_ == target) return;
    // With the default 90 degrees in 0.4 s the speed is 225 degrees a second, so a 0.02 s frame
    // turns 4.5 degrees. The floor on swing_seconds keeps a zero from dividing.
    const float step = open_angle / std::max(swing_seconds, 1e-3f) * engine().time().Delta();
    // Clamping to the target makes the angle land on it exactly, which the equality test above
    // needs in order to stop the swing. A door reversed halfway continues from its present angle.
    angle_ = angle_ < target ? std::min(target, angle_ + step) : std::max(target, angle_ - step);
    Apply();
}

void DoorHinge::Apply() {
    if (engine::GameObject* l = leaf.Get()) l->transform().SetLocalRotation(math::Quat::Euler(0, -angle_, 0));
}

// ---- Mechanism -------------------------------------------------------------------------------

void Mechanism::Created() {
    // References already set are kept; only empty ones are looked up on this object.
    if (!animator) animator = engine::Ref<DoorHinge>(GetComponent<DoorHinge>());
    if (!audio_source) audio_source = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

void Mechanism::FirstActive() {
    // A door saved open starts at angle 0 and swings open, since the hinge only receives a new
    // target here.
    if (save_active) SetActiveState(true);
    if (type == MechanismType::Sign) {
        sign_text = CleanSignText(sign_text);
        ShowSign();
    }
}

// Changes `active` and the hinge together, so code that sets `active` directly would leave the
// leaf behind.
void Mechanism::SetActiveState(bool value) {
    active = value;
    if (DoorHinge* h = animator.Get()) h->SetBool("Open", value);
}

void Mechanism::ShowSign() {
    if (engine::ui::Text* t = sign.Get()) t->SetText(sign_text);
    // sign_color is stored as received; ColorFor clamps it, so a number outside the table still
    // gives a colour.
    if (engine::ui::Image* p = panel.Get()) p->SetColor(MechanismManager::ColorFor(engine(), sign_color));
}

void Mechanism::PlaySound() {
    // Counted before the source and clip are looked up, so a use counts even where nothing can be
    // heard.
    ++sounds_played;
    engine::AudioSource* source = audio_source.Get();
    if (!source) return;
    const std::string path = std::string(kGameSoundsFolder) + std::string(active ? sounds::kDoorOpen : sounds::kDoorClose);
    if (auto clip = engine().resources().Load<engine::AudioClip>(path)) source->PlayOneShot(clip);
}

// Applies the room's rules on the caller's side, so that a refused player gets a warning and no
// call is sent. Without a network view the door is worked locally.
void Mechanism::Use() {
    auto* view = GetComponent<engine::NetworkView>();
    switch (CurrentRoomMode(engine())) {
        case RoomMode::Offline: UseRpc(); return;
        case RoomMode::Free:
            if (view) view->RPC("UseRpc", net::Target::All);
            else UseRpc();
            return;
        case RoomMode::Private:
            if (!OwnsObject(view)) {
                WarnNotYourObject(engine(), OwnerNickname(engine(), view));
                return;
            }
            if (view) view->RPC("UseRpc", net::Target::All);
            else UseRpc();
            return;
        case RoomMode::PvP: return;
    }
}

void Mechanism::UseRpc(const engine::RemoteCallInfo& info) {
    const RoomMode mode = CurrentRoomMode(engine());
    auto* view = GetComponent<engine::NetworkView>();
    if (mode == RoomMode::PvP) return;
    // The mode and sender are tested again on each receiver, because a remote call may arrive
    // without having gone through Use.
    if (mode == RoomMode::Private && !SentByController(engine(), view, info)) return;
    // Only the owner flips the state, and the others get it from the stream. The flip precedes
    // PlaySound, which picks the owner's clip from the new `active`.
    if (OwnsObject(view)) SetActiveState(!active);
    PlaySound();
}

void Mechanism::TakeDamage(float damage, const engine::RemoteCallInfo& info) {
    // A negative amount would heal, and a NaN would stay in hp and make its comparison with zero
    // false for good.
    if (!std::isfinite(damage) || damage < 0) return;
    auto* view = GetComponent<engine::NetworkView>();
    if (!OwnsObject(view)) return;
    if (CurrentRoomMode(engine()) == RoomMode::Private && !FromLocalClient(engine(), info)) return;
    hp -= damage;
    // `destroyed` lets the destruction start once: two hits of 60 take hp from 100 to 40 to -20,
    // and a third only lowers it further.
    if (hp <= 0 && !destroyed) {
        destroyed = true;
        DestroyMechanism();
    }
}

void Mechanism::DestroyMechanism() { DestroyEverywhere(gameObject()); }

bool Mechanism::EditAllowed(const engine::RemoteCallInfo& info) {
    if (!OwnsObject(GetComponent<engine::NetworkView>())) return false;
    return CurrentRoomMode(engine()) != RoomMode::Private || FromLocalClient(engine(), info);
}

void Mechanism::SetSignText(const std::string& text) {
    auto* view = GetComponent<engine::NetworkView>();
    // Cleaned here for the owner's own edit and for sending; SetSingTextRpc cleans again, since it
    // cannot know what the sender did.
    const std::string clean = CleanSignText(text);
    if (OwnsObject(view)) {
        sign_text = clean;
        ShowSign();
        return;
    }
    // Owner actor 0 means that no player is named as owner, so the edit goes to the master client.
    if (view->OwnerActor() != 0) view->RPCTo("SetSingTextRpc", view->OwnerActor(), clean);
    else view->RPC("SetSingTextRpc", net::Target::MasterClient, clean);
}

void Mechanism::SetColor(int color) {
    auto* view = GetComponent<engine::NetworkView>();
    if (OwnsObject(view)) {
        sign_color = color;
        ShowSign();
        return;
    }
    if (view->OwnerActor() != 0) view->RPCTo("SetColorRpc", view->OwnerActor(), color);
    else view->RPC("SetColorRpc", net::Target::MasterClient, color);
}

void Mechanism::SetSingTextRpc(std::string text, const engine::RemoteCallInfo& info) {
    if (!EditAllowed(info)) return;
    sign_text = CleanSignText(text);
    ShowSign();
}

void Mechanism::SetColorRpc(int color, const engine::RemoteCallInfo& info) {
    if (!EditAllowed(info)) return;
    sign_color = color;
    ShowSign();
}

// Reading must follow writing in order and type: one bool for a door, or the text and then a
// 32-bit colour for a sign. Both ends choose the layout by `type`, which must therefore agree
// between clients.
void Mechanism::OnSerializeView(engine::NetworkStream& stream) {
    if (stream.IsWriting()) {
        if (type == MechanismType::Door) {
            stream.SendNext(active);
        } else {
            stream.SendNext(sign_text);
            stream.SendNext(static_cast<std::int32_t>(sign_color));
        }
        return;
    }
    if (type == MechanismType::Door) {
        const bool value = stream.ReceiveBool();
        if (!stream.failed() && value != active) SetActiveState(value);
        return;
    }
    std::string text = stream.ReceiveString();
    const int color = stream.ReceiveInt();
    // Checked after both reads and before either is stored, so a short message changes neither
    // text nor colour.
    if (stream.failed()) return;
    sign_text = CleanSignText(text);
    sign_color = color;
    ShowSign();
}

}  // namespace game
