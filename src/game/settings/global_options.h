// GlobalOptions: the player's options that gameplay code reads (camera sensitivity, the map
// texture of the map being played). Every reader of the sensitivity goes through GetSensetive,
// so a value stored in an earlier run holds from the first use after a restart. The values in
// memory belong to the engine running the frame: several clients in one process each have theirs.
#pragma once

namespace game {

class GlobalOptions {
public:
    // The preference keys this class reads and writes.
    static constexpr const char* kSensitivityKey = "Sensivity";
    static constexpr const char* kMapTextureKey = "MapTexture";
    static constexpr float kDefaultSensitivity = 2;

    // What one engine keeps in memory: the default until the stored value was looked up once.
    struct Values {
        float sensitivity = kDefaultSensitivity;
        bool sensitivityUpdated = false;
    };
    // The values of the current engine (engine::Engine::Current()); with no current engine, a
    // fresh set of defaults on every call.
    static Values& Current();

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
