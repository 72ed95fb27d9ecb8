/*
 * Polls the watched keys on each Update and raises one shared event carrying the key that went
 * down. Listeners, keys and the suspend test live in the engine's state, apart from the agent, and
 * the static methods switch the agent on and off as listeners and keys come and go. A listener
 * passed to AddKey therefore hears every watched key, not just the one it came with.
 */
#include "kelmo/services/key_listener.h"

#include <algorithm>
#include <list>

#include "engine/input/input.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo {
namespace {

struct KeyState {
    SafeEvent<engine::Key> on_key_pressed;
    std::list<engine::Key> keys_to_check{engine::Key::Escape};
    std::function<bool()> suspended;  // installed at bootstrap: a scene is loading
};

KeyState* State() { return KelmoRuntime::CurrentState<KeyState>(); }

void SetAgentEnabled(bool on) {
    if (KeyListener* agent = KeyListener::Instance()) agent->SetEnabled(on);
}

}  // namespace

void KeyListener::AddOnKeyPressed(SafeEvent<engine::Key>::Listener listener) {
    KeyState* s = State();
    if (!s) return;
    CheckAgent();
    s->on_key_pressed += std::move(listener);
    // Enabling comes last: an agent made by CheckAgent above may have switched itself off in
    // AgentCreated, when there was no listener yet.
    SetAgentEnabled(true);
}

void KeyListener::RemoveOnKeyPressed(const SafeEvent<engine::Key>::Listener& listener) {
    KeyState* s = State();
    if (!s) return;
    s->on_key_pressed -= listener;
    if (!s->on_key_pressed) SetAgentEnabled(false);
}

void KeyListener::AddKey(engine::Key key, SafeEvent<engine::Key>::Listener on_pressed) {
    KeyState* s = State();
    if (!s) return;
    // Must run before the key is added, while the list still shows that RemoveKey emptied it.
    // Listeners kept from before then wake the agent even without on_pressed.
    if (s->keys_to_check.empty() && Instance() && (on_pressed || s->on_key_pressed)) SetAgentEnabled(true);
    if (std::find(s->keys_to_check.begin(), s->keys_to_check.end(), key) == s->keys_to_check.end())
        s->keys_to_check.push_back(key);
    if (on_pressed) AddOnKeyPressed(std::move(on_pressed));
}

void KeyListener::RemoveKey(engine::Key key) {
    KeyState* s = State();
    if (!s) return;
    s->keys_to_check.remove(key);
    if (s->keys_to_check.empty()) SetAgentEnabled(false);
}

std::vector<engine::Key> KeyListener::WatchedKeys() {
    KeyState* s = State();
    return s ? std::vector<engine::Key>(s->keys_to_check.begin(), s->keys_to_check.end()) : std::vector<engine::Key>{};
}

void KeyListener::SetSuspendedWhile(std::function<bool()> suspended) {
    if (KeyState* s = State()) s->suspended = std::move(suspended);
}

void KeyListener::AgentCreated() {
    KeyState* s = State();
    if (!s || !s->on_key_pressed) SetEnabled(false);
}

void KeyListener::Update() {
    KeyState* s = State();
    if (!s || (s->suspended && s->suspended())) return;
    // Listeners may add or remove keys during the event, so the loop walks a copy; a key removed
    // midway is still checked in this pass.
    const std::vector<engine::Key> keys(s->keys_to_check.begin(), s->keys_to_check.end());
    for (engine::Key key : keys)
        if (engine().input().GetKeyDown(key)) s->on_key_pressed.Invoke(key);
}

}  // namespace Kelmo
