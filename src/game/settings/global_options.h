// GlobalOptions: the player's options that gameplay code reads (camera sensitivity, the map
// texture of the map being played). Every reader of the sensitivity goes through GetSensetive,
// so a value stored in an earlier run holds from the first use after a restart.
#pragma once

namespace game {

class GlobalOptions {
public:
    // The preference keys this class reads and writes.
    static constexpr const char* kSensitivityKey = "Sensivity";
    static constexpr const char* kMapTextureKey = "MapTexture";
    static constexpr float kDefaultSensitivity = 2;

    // In memory: the default until the stored value was looked up once.
    static inline float sensitivity = kDefaultSensitivity;
    static inline bool sensitivityUpdated = false;

    // The first call loads the stored "Sensivity" when there is one; later calls give the
    // value in memory.
    static float GetSensetive();
    // Keeps the value in memory and stores it as "Sensivity" (saved at the next frame).
    static void SetSensetive(float value);

    // The map texture number of the map being played: in an online room the room's
    // "MapTexture" property, otherwise (offline, or no room) the stored "MapTexture" (0 when
    // missing). Reads the engine running the current frame.
    static int GetTextureMap();
};

}  // namespace game
