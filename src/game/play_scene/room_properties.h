// RoomProperties: reads and writes the custom properties of the room this client is in. Every
// setter sends only its own key(s); the service merges them into the room's table and passes the
// change to every client. Reads see this client's copy, which shows its own writes at once.
//
// The engine whose room is meant is the one running the current frame (engine::Engine::Current).
#pragma once

#include <optional>
#include <string>

namespace game {

class RoomProperties {
public:
    enum class GameMode { Creative_Free = 0, Creative_Private = 1, PvP10x10 = 2 };

    static int GameModeToInt(GameMode mode) { return static_cast<int>(mode); }

    static void SetMaxProps(int count);
    static int GetMaxProps();
    static void SetPropsCount(int count);
    // Adds with the service's atomic add, so that two clients adding at once both count.
    static void AddPropsCount(int count);
    static int GetPropsCount();

    static void SetMaxVehicles(int count);
    static int GetMaxVehicles();
    static void SetVehiclesCount(int count);
    static void AddVehiclesCount(int count);  // atomic, like AddPropsCount; nothing clamps it
    static int GetVehiclesCount();

    static GameMode GetGameMode();

    static void SetPvP(bool value);
    static bool GetPvP();

    // "StartTime" has two writers: the sky stores a float, the mini-game countdown an int.
    static void SetStartTime(float value);
    // "StartTime" = the network time truncated to whole seconds, and "Duration" = time, in one update.
    static void SetupTimerToStart(int time);
    // 0 when absent; a float written by the sky reads as its whole seconds.
    static int GetStartTime();
    // "StartTime" as the sky reads it: the stored float, or an int as its value; nullopt when
    // the room has none (or holds another type).
    static std::optional<float> FindStartTime();
    static int GetDurationTime();

    static void SetGameStarted(bool value);
    static bool GetGameStarted();

    static void SetRoomCreatorKey(const std::string& value);
    static std::string GetRoomCreatorKey();

    static void SetMapTexture(int texture);
    static int GetMapTexture();

    // The truncation SetupTimerToStart applies to the network time (toward zero).
    static int WholeSeconds(double network_time) { return static_cast<int>(network_time); }
};

}  // namespace game
