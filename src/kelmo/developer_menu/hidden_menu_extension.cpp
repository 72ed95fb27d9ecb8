/*
 * Keeps the menu's extensions and the unlock flag in one state object belonging to the current
 * KelmoRuntime, and runs extensions so that an exception in one cannot escape to the menu.
 * Register and Unregister edit the stored list, Find hands out a sorted copy of it, and Call runs
 * a single entry from such a copy. When no state is available, registration does nothing, Find
 * returns an empty list and the flag reads false.
 */
#include "kelmo/developer_menu/hidden_menu_extension.h"

#include <algorithm>

#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/ui/canvas_constructor.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo {
namespace {

struct ExtensionState {
    // Held in registration order, which Find relies on to order entries of equal priority.
    std::vector<HiddenMenuExtensionEntry> entries;
    bool unlocked_progress = false;
};

// Can be null, so callers test the result before using it.
ExtensionState* State() { return KelmoRuntime::CurrentState<ExtensionState>(); }

}  // namespace

std::string_view HiddenMenuExtensionName(HiddenMenuExtension type) {
    switch (type) {
        case HiddenMenuExtension::BuildInfo: return "BuildInfo";
        case HiddenMenuExtension::Utility: return "Utility";
        case HiddenMenuExtension::GUILine: return "GUILine";
        case HiddenMenuExtension::GUIBlock: return "GUIBlock";
        case HiddenMenuExtension::OnClosed: return "OnClosed";
    }
    return "";
}

// An entry without a function is dropped before Unregister runs, so it cannot displace a working
// entry of the same name.
void HiddenMenuExtensions::Register(HiddenMenuExtensionEntry entry) {
    ExtensionState* s = State();
    if (!s || !entry.function) return;
    // Removing first keeps one entry per name pair and moves a replacement to the end: with A and
    // B at equal priority, registering A again gives B, A.
    Unregister(entry.class_name, entry.function_name);
    s->entries.push_back(std::move(entry));
}

void HiddenMenuExtensions::Unregister(std::string_view class_name, std::string_view function_name) {
    if (ExtensionState* s = State())
        std::erase_if(s->entries, [&](const HiddenMenuExtensionEntry& e) {
            return e.class_name == class_name && e.function_name == function_name;
        });
}

std::vector<HiddenMenuExtensionEntry> HiddenMenuExtensions::Find() {
    ExtensionState* s = State();
    if (!s) return {};
    std::vector<HiddenMenuExtensionEntry> out = s->entries;
    // The sort must be stable to keep registration order among equals. The framework's own
    // priorities 0, 1, 0 come out as debug toggle, unlock toggle, mute music.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.priority > b.priority; });
    return out;
}

// The call is passed by reference, so text or height an extension changed before throwing stays
// changed.
bool HiddenMenuExtensions::Call(const HiddenMenuExtensionEntry& entry, HiddenMenuCall& call) {
    try {
        entry.function(call);
        return true;
    } catch (...) {
        CatchedException::LogCurrent("Hidden menu attach " + std::string(HiddenMenuExtensionName(entry.type)) +
                                     " extension failed. Target: " + entry.class_name + "." + entry.function_name);
        return false;
    }
}

bool HiddenMenuExtensions::isUnlockedProgress() {
    ExtensionState* s = State();
    return s && s->unlocked_progress;
}

void HiddenMenuExtensions::RegisterFrameworkExtensions() {
    Register({HiddenMenuExtension::Utility, 0, "Kelmo.KelmoSettings", "AddUnlockProgressToHiddenMenu",
              [](HiddenMenuCall& call) {
                  if (!call.parent) return;
                  // The callback looks the state up again when toggled instead of holding a
                  // pointer, so a toggle that outlives the state does nothing.
                  UI::CanvasConstructor::AddToggle(*call.parent, "Unlock progress", isUnlockedProgress(), [](bool on) {
                      if (ExtensionState* s = State()) s->unlocked_progress = on;
                  });
              }});
    Register({HiddenMenuExtension::Utility, 1, "Kelmo.KelmoDebugExtensions", "AddDebugToggleToHiddenMenu",
              [](HiddenMenuCall& call) {
                  if (!call.parent) return;
                  UI::CanvasConstructor::AddToggle(*call.parent, std::string(KelmoDebugExtensions::kDebugToggleLabel),
                                                   KelmoDebugExtensions::DebugToggleState(),
                                                   [](bool on) { KelmoDebugExtensions::SetDebugToggle(on); });
              }});
    Register({HiddenMenuExtension::Utility, 0, "Kelmo.Audio.AudioControllerBase", "AddMuteMusicToHiddenMenu",
              [](HiddenMenuCall& call) {
                  if (call.parent) Audio::AudioControllerBase::AddMuteMusicToHiddenMenu(*call.parent);
              }});
}

}  // namespace Kelmo
