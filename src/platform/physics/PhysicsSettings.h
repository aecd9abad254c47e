#pragma once
// The project's physics settings: gravity and the layer collision matrix.
// Authored as a content asset and handed to PhysicsWorld::ApplySettings.

#include <array>
#include <cstdint>

#include "platform/core/Asset.h"
#include "platform/math/Vector.h"

namespace engine {

class PhysicsSettings : public Asset {
public:
    /// Units/s².
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// Row i: bit j set when layer i collides with layer j. Two layers collide only when both rows agree.
    /// Every layer collides with every layer by default (-1 = all 32 bits).
    std::array<int32_t, 32> layerCollisionMasks = AllLayersCollide();
    /// Height, world units, below which a simulated body has fallen out of the level for good: it is put to
    /// rest where it is, so that it costs the simulation nothing (it wakes when game code moves or pushes
    /// it).
    float fallLimit = kNoFallLimit;

    /// The fall limit that is never reached.
    static constexpr float kNoFallLimit = -1e30f;

    /// Sets or clears the pair (a, b) in both rows; layers are 0..31.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    static std::array<int32_t, 32> AllLayersCollide() {
        std::array<int32_t, 32> all{};
        all.fill(-1);
        return all;
    }
};

}  // namespace engine
