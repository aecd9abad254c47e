#pragma once
// A bullet: flies straight along its forward axis at `speed`, and reacts to
// what it strikes by the struck object's tag (kill an enemy, hurt the player,
// deflect off the shield, break a mirror, vanish). A bullet deflected by the
// shield turns to its target and homes in on it while that enemy lives; without
// a target it bounces off along the shield's surface normal. It is removed
// after 2 s at the latest.
//
// Physics notes: the bullet is a simulated body without gravity. While homing
// it is moved by position, and its velocity is cleared every step so that the
// speed it had before the strike cannot carry it off its line.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace bulwark::combat {

class BulletScript : public engine::Behaviour {
public:
    /// A bullet lives at most this long, seconds.
    static constexpr float kLifetime = 2.0f;
    /// A bullet that strikes a "Box" goes this long after, seconds.
    static constexpr float kBoxRemoveDelay = 0.1f;
    /// The physics layer of a bullet once it has struck the shield.
    static constexpr int kDeflectedLayer = 9;
    /// Strength of the push a killed enemy's ragdoll gets.
    static constexpr float kKillPush = 10.0f;

    /// Flight speed, world units per second (authored, 0..20).
    int32_t speed = 5;
    /// Layers of the bounce ray of a target-less deflection: bit n for layer n.
    int32_t collisionMask = 0;
    /// Set by the shooter: the deadPoint of the enemy the player aimed at when the bullet was fired, or none.
    engine::Ref<engine::SceneObject> target;
    /// The effect created where the bullet strikes the shield (authored, required).
    engine::Ref<engine::Template> bulletExplosion;

    /// Whether the bullet is homing in on its target after a deflection.
    bool homing() const { return reflect; }
    /// Whether `target` exists and the enemy it belongs to lives.
    bool TargetAlive() const;

protected:
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnCollisionBegin(const engine::Collision& collision) override;

private:
    friend void RegisterCombatTypes();

    void StrikeEnemy(engine::SceneObject& enemy);
    void StrikePlayer(engine::SceneObject& player);
    void StrikeShield(engine::SceneObject& shield);
    void StrikeMirror(engine::SceneObject& mirror);

    engine::Ref<engine::Rigidbody> rb;
    bool reflect = false;
    /// One is picked at random for the bullet's look (authored, at least one, none empty).
    std::vector<engine::Ref<engine::Material>> bulletMat;
    engine::Ref<engine::Renderer> renderer;
};

}  // namespace bulwark::combat
