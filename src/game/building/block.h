// Block: a placed building block. It takes its material number from its creation data (in a
// room) or from its creator (offline), shows that material, takes damage on the client that
// owns it, and when its health runs out tells every client ("DestroyRpc") before it is
// network-destroyed, so that every client shows debris where it stood. A block that goes for any
// other reason (the scene or room closing) leaves none.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/network/remote_call_registry.h"
#include "engine/render/mesh_renderer.h"
#include "math/vec3.h"

namespace engine {
class NetworkView;
}

namespace game {

class Block final : public engine::Component {
public:
    static constexpr const char* kDebrisPath = "Particle/BlockParticle";

    float hp = 100;
    bool destroyed = false;
    engine::Ref<engine::MeshRenderer> mesh;
    int block_texture = 0;
    // Where the debris pieces start, in the block's own space (set up in each template).
    std::vector<math::Vec3> block_points;

    // Owner-only damage; `info` is the server-stamped sender of a remote call (empty for a
    // direct call). Non-finite or negative damage is ignored; in a private room the owner takes
    // damage only from itself.
    void TakeDamage(float damage, const engine::RemoteCallInfo& info = {});
    // Network-destroys the block (locally offline).
    void DestroyBlock();
    // Remote-call target: marks the block destroyed by damage; counts only from its owner.
    void DestroyRpc(const engine::RemoteCallInfo& info = {});

    // Shows the material of block_texture (the fallback for numbers outside the table).
    void ApplyMaterial();

protected:
    void Created() override;
    void FirstActive() override;
    void Destroyed() override;
};

// The material number in creation data: element 0 when it is an int, else 0.
int TextureFromCreationData(const engine::NetworkView* view);

}  // namespace game
