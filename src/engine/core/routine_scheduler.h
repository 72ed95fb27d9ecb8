// RoutineScheduler: runs the routines of one engine. Internal to the engine; game code starts
// routines through Component::StartRoutine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Component;

struct RoutineRecord {
    Engine* engine = nullptr;
    Component* owner = nullptr;
    Ref<Component> owner_ref;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine, whose wait decides when to resume
    std::uint64_t suspended_frame = 0;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopOwnedBy(const Component& owner);
    void StopAll();

    enum class Phase { Frame, EndOfFrame, FixedStep };
    // Resumes every routine whose wait is over in this phase.
    void Resume(Phase phase);

    std::size_t Count() const { return records_.size(); }

private:
    bool Ready(const RoutineRecord& r, Phase phase) const;
    void Step(RoutineRecord& r);
    static void Finish(RoutineRecord& r);
    void Compact();

    Engine& engine_;
    std::vector<std::shared_ptr<RoutineRecord>> records_;
    int resuming_ = 0;
};

}  // namespace engine
