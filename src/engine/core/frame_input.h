// FrameInput: what the engine's frame needs of its input registry (engine/input/input.h): one
// call per frame, before any game code, that applies what was fed since the last frame. Core
// knows only this, so the registry can sit above core and use its log.
#pragma once

namespace engine {

class FrameInput {
public:
    virtual ~FrameInput() = default;
    virtual void BeginFrame() = 0;
};

}  // namespace engine
