/*
 * Checks that registering the physics types can be repeated, that authored fields can be found by
 * type and field name, and that a base type's fields are reachable from a derived component.
 */
#include <gtest/gtest.h>

#include "platform/content/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

namespace {

using namespace engine;

TEST(PhysicsTypesTest, AuthoredFieldsAreRegisteredOnTheirDeclaringTypes) {
    RegisterPhysicsTypes();
    RegisterPhysicsTypes();  // twice is harmless
    auto& types = content::Types();
    struct Case {
        const char* type;
        const char* field;
    };
    // Each field is looked up with OwnField on the type that declares it, so isTrigger is asked of
    // Collider and not of BoxCollider.
    for (Case c : {Case{"Rigidbody", "isKinematic"}, Case{"Collider", "isTrigger"},
                   Case{"BoxCollider", "size"}, Case{"CapsuleCollider", "direction"},
                   Case{"CharacterJoint", "connectedBody"}, Case{"PhysicsSettings", "layerCollisionMasks"}}) {
        const content::TypeInfo* info = types.Find(c.type);
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_NE(info->OwnField(c.field), nullptr) << c.type << "." << c.field;
    }
    BoxCollider box;
    EXPECT_NE(types.FindField(box, "enabled"), nullptr);            // found through the base
    EXPECT_TRUE(types.Find("Collider")->makeComponent == nullptr);  // abstract
}

}  // namespace
