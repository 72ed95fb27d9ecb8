// ScreenEventLog: where scene management reports a screen the player now sees (the "LogScreen"
// event with the screen's name) when no scene change reports it by itself, as a simulated
// transition. The analytics hub, which sits above scene management, installs the sink for the
// running framework; without one nothing is reported.
#pragma once

#include <functional>
#include <string>

namespace Kelmo::SceneManagement {

class ScreenEventLog {
public:
    using Sink = std::function<void(const std::string& screen)>;
    static void SetSink(Sink sink);
    static void Log(const std::string& screen);
};

}  // namespace Kelmo::SceneManagement
