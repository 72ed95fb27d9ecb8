// PropiertiesKeys: the key strings of the room's and the players' custom properties, the one
// vocabulary every client of this game version shares.
#pragma once

namespace game {

struct PropiertiesKeys {
    // Room table; the lobby lists "Map", "MapTexture", "PvP", "GameMode", "BuildMode", "Password".
    static constexpr const char* MapKey = "Map";
    static constexpr const char* GameMode = "GameMode";
    static constexpr const char* Password = "Password";
    static constexpr const char* MaxPropsKey = "MaxProps";
    static constexpr const char* PropsCountKey = "PropsCount";
    static constexpr const char* MaxVehiclesKey = "MaxVehicles";
    static constexpr const char* VehiclesCountKey = "VehiclesCount";
    static constexpr const char* PvPKey = "PvP";
    static constexpr const char* StartTime = "StartTime";
    static constexpr const char* Duration = "Duration";
    static constexpr const char* GameStarted = "GameStarted";
    static constexpr const char* MapTexture = "MapTexture";
    static constexpr const char* BuildModeKey = "BuildMode";
    static constexpr const char* RoomCreatorKey = "RoomCreatorKey";
    // Player tables.
    static constexpr const char* Death = "Death";
    static constexpr const char* Team = "Team";
    static constexpr const char* IsCreator = "IsCreator";
};

}  // namespace game
