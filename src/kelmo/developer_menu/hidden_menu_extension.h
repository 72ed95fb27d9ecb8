// Extensions of the hidden developer menu: functions other parts of the game register to put their
// own lines into the menu. Each has a place (HiddenMenuExtension) and a priority (higher first);
// a failing extension is logged and the menu is built without it.
//
//   Kelmo::HiddenMenuExtensions::Register({Kelmo::HiddenMenuExtension::Utility, 0, "Game.Cheats", "AddGodMode",
//       [](Kelmo::HiddenMenuCall& call) { Kelmo::UI::CanvasConstructor::AddToggle(*call.parent, "God mode", ...); }});
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class RectTransform;
}

namespace Kelmo {

enum class HiddenMenuExtension : int { BuildInfo = 0, Utility = 1, GUILine = 2, GUIBlock = 3, OnClosed = 4 };

// "BuildInfo", "Utility", "GUILine", "GUIBlock", "OnClosed".
std::string_view HiddenMenuExtensionName(HiddenMenuExtension type);

// What an extension is called with, by its place:
//  BuildInfo: text, the build information to append lines to;
//  Utility: parent, the current row of controls (add one control);
//  GUILine: parent, the control list (add one line);
//  GUIBlock: parent, the scroll content, and height, where the block starts: set it to where the
//            block ends;
//  OnClosed: nothing (the menu is closing).
struct HiddenMenuCall {
    std::string* text = nullptr;
    engine::ui::RectTransform* parent = nullptr;
    float height = 0;
};

struct HiddenMenuExtensionEntry {
    HiddenMenuExtension type = HiddenMenuExtension::Utility;
    int priority = 0;
    std::string class_name;     // for the failure message: "Target: <class>.<function>"
    std::string function_name;
    std::function<void(HiddenMenuCall&)> function;
};

class HiddenMenuExtensions {
public:
    // Adds an extension to the running framework's menu; one with the same class and function
    // replaces the earlier one.
    static void Register(HiddenMenuExtensionEntry entry);
    static void Unregister(std::string_view class_name, std::string_view function_name);
    // The registered extensions by priority, highest first (registration order among equals).
    static std::vector<HiddenMenuExtensionEntry> Find();
    // Calls one extension; a failure is logged as "Hidden menu attach <type> extension failed.
    // Target: <class>.<function>" and false is returned.
    static bool Call(const HiddenMenuExtensionEntry& entry, HiddenMenuCall& call);

    // The framework's own: "Unlock progress" (Utility, 0), "Debug Kelmo" (Utility, 1) and
    // "Enable Music" (Utility, 0).
    static void RegisterFrameworkExtensions();
    // The flag "Unlock progress" toggles; nothing in this game reads it.
    static bool isUnlockedProgress();
};

}  // namespace Kelmo
