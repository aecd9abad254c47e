#pragma once
// How a bullet reads on screen, beside its rules: one hostile colour while it
// comes at the player and the player's colour once the shield has sent it back
// (the bullet moves to the deflected layer then), on its mesh and on its trail.
// It also gives the strikes their weight: a deflection that will kill (one
// that homes on a living enemy) gets a hit-stop, a flash on the shield, a
// bigger burst and a stronger shake; a plain deflection a light shake; a
// killed enemy a flash on its body; a hit on the player counts in the tally.
//
//   {"type": "BulletLook", "killBurst": {"asset": "templates/effects/Kill Burst.template.json"}}
//
// It goes before the BulletScript on the bullet: a strike reaches the bullet's components in order, and
// the rules' kill switches off the struck enemy's collider (and a hit destroys the bullet), which ends
// the delivery to the components after it.

#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace bulwark::combat {

class BulletLook : public engine::Behaviour {
public:
    /// The layer a bullet is moved to when the shield deflects it.
    static constexpr int kDeflectedLayer = 9;

    /// Mesh colours (base and glow) and trail head colour while incoming and once deflected.
    engine::Color incomingColor{1.0f, 0.42f, 0.12f, 1.0f};
    engine::Color incomingGlow{1.0f, 0.3f, 0.05f, 1.0f};
    engine::Color deflectedColor{0.35f, 0.85f, 1.0f, 1.0f};
    engine::Color deflectedGlow{0.2f, 0.65f, 1.0f, 1.0f};
    /// Hit-stop of a killing deflection: unscaled seconds and the time scale meanwhile.
    float hitStopSeconds = 0.07f;
    float hitStopScale = 0.05f;
    /// Strength of the view's shake for a plain and for a killing deflection, world units.
    float shake = 0.08f;
    float killShake = 0.22f;
    /// Created where a killing deflection strikes, beside the ordinary burst (optional).
    engine::Ref<engine::Template> killBurst;
    /// Created at the muzzle when the bullet is fired (optional); the shooter (the enemy whose muzzle is
    /// nearest) also plays its kick, the animator trigger "shoot".
    engine::Ref<engine::Template> muzzleFlash;

    /// Whether the shield has sent this bullet back.
    bool deflected() const { return deflected_; }
    /// The colour the mesh shows now.
    engine::Color shownColor() const { return deflected_ ? deflectedColor : incomingColor; }

protected:
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnCollisionBegin(const engine::Collision& collision) override;

private:
    void Show();
    void Fired();
    bool HomesOnLivingEnemy() const;
    bool deflected_ = false;
    engine::Material material_;  // this bullet's own look, whatever material its rules picked
};

}  // namespace bulwark::combat
