/*
 * Reacts to contacts with tagged boxes in two ways: haptics once when the contact begins, and a
 * push for as long as it lasts.
 */
#include "combat/ImapactScript.h"

#include "platform/core/Collision.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "services/HapticManager.h"

namespace bulwark::combat {

namespace {
constexpr int kPulses = 2;
constexpr float kPulseDelay = 0.2f;

bool IsBox(const engine::Collision& c) {
    return c.sceneObject && c.sceneObject->CompareTag("Box");
}
}  // namespace

void ImapactScript::OnCollisionBegin(const engine::Collision& collision) {
    if (IsBox(collision)) {
        services::HapticManager::Instance()->PlayCoroutineHaptic(engine::HapticKind::MediumImpact, kPulses,
                                                                 kPulseDelay);
    }
}

void ImapactScript::OnCollisionStay(const engine::Collision& collision) {
    if (!IsBox(collision)) {
        return;
    }
    // The integer range leaves out its upper bound, so 2 is never drawn. A draw of -1 gives the
    // impulse (-2, 2, 2).
    const int r = world().random().Range(-1, 2);
    // A box without a rigidbody still sets off the haptics but is not pushed.
    if (engine::Rigidbody* body = collision.rigidbody) {
        body->AddForce(engine::Vector3(static_cast<float>(r), 1.0f, 1.0f) * kImpulseScale,
                       engine::ForceMode::Impulse);
    }
}

}  // namespace bulwark::combat
