// BuildMode: which of the two creative modes the current play runs, as the creative menu reads
// it. Offline the stored preference "MapTexture" decides (1000, the construction site, is the
// gravity-gun mode); in a room the room property "BuildMode" (1 is the gravity-gun mode).
#pragma once

namespace game {

struct BuildMode {
    static constexpr int kGravityGunMapTexture = 1000;
    static constexpr int kGravityGunBuildMode = 1;

    // No network, the service's offline mode, or not in a room (the hub's rule).
    static bool IsOffline();
    // The mode of the current engine's play. A "BuildMode" that is missing or not an int, and a
    // stored "MapTexture" that is not an int, count as blocks mode and write a log line.
    static bool IsGravityGunMode();
};

}  // namespace game
