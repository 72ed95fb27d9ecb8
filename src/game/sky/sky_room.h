// SkyRoom: what the day-night cycle needs of the service: the network time, whether this client
// is in an online room and its master, the room's mode, and the shared cycle start "StartTime".
// NetworkSkyRoom reads them from the engine's Network and the room properties; tests give the
// sky a scripted room instead.
#pragma once

#include <optional>

namespace engine {
class Engine;
}

namespace game {

class SkyRoom {
public:
    virtual ~SkyRoom() = default;

    // Seconds since the room was created; offline, the local clock.
    virtual double NetworkTime() = 0;
    // In a room of the service (offline play, which is a room of one, does not count).
    virtual bool Online() = 0;
    virtual bool IsMasterClient() = 0;
    // The room is a PvP10x10 room, whose "StartTime" belongs to the match countdown.
    virtual bool IsPvPRoom() = 0;
    // The room's "StartTime" (a float, or an int read as its value); nullopt when absent.
    virtual std::optional<float> StartTime() = 0;
    virtual void SetStartTime(float value) = 0;
};

class NetworkSkyRoom final : public SkyRoom {
public:
    explicit NetworkSkyRoom(engine::Engine& engine) : engine_(engine) {}

    double NetworkTime() override;
    bool Online() override;
    bool IsMasterClient() override;
    bool IsPvPRoom() override;
    std::optional<float> StartTime() override;
    void SetStartTime(float value) override;

private:
    engine::Engine& engine_;
};

}  // namespace game
