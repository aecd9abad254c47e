// The table of animatable properties: an accessor reads and writes the field of the component it owns,
// finds that component (or one derived from it) on an object, refuses other components, and a lookup by
// the wrong name or value type finds nothing.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/AnimatableProperties.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/Vector.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class Dial : public Component {
public:
    float level = 0.0f;
    Vector2 offset;
};

class BigDial : public Dial {};

class Knob : public Component {};

class AnimatablePropertiesTest : public WorldTest {
protected:
    AnimatablePropertiesTest() {
        AnimatableProperties::RegisterField<Dial>("Dial.level", &Dial::level);
        AnimatableProperties::Register<Dial, Vector2>(
            "Dial.offset", [](Dial& d) { return d.offset; }, [](Dial& d, const Vector2& v) { d.offset = v; });
    }
};

TEST_F(AnimatablePropertiesTest, AnAccessorDrivesTheFieldOfTheComponentItFinds) {
    SceneObject& object = world().CreateObject("Panel");
    object.AddComponent<Knob>();
    auto& dial = object.AddComponent<BigDial>();  // derived from the owning type: found and accepted
    const auto& level = AnimatableProperties::Get<float>("Dial.level");
    EXPECT_EQ(level.owner, "Dial");
    Component* found = level.find(object);
    ASSERT_EQ(found, &dial);
    level.set(*found, 0.75f);
    EXPECT_FLOAT_EQ(dial.level, 0.75f);
    EXPECT_FLOAT_EQ(level.get(dial), 0.75f);

    const auto& offset = AnimatableProperties::Get<Vector2>("Dial.offset");
    offset.set(dial, {3, 4});
    EXPECT_EQ(dial.offset, (Vector2{3, 4}));

    EXPECT_FALSE(level.accepts(*object.GetComponent<Knob>()));
    EXPECT_EQ(level.find(world().CreateObject("Empty")), nullptr);
}

TEST_F(AnimatablePropertiesTest, LookupsByAnotherNameOrValueTypeFindNothing) {
    EXPECT_EQ(AnimatableProperties::Find<float>("Dial.offset"), nullptr);  // a Vector2 property
    EXPECT_EQ(AnimatableProperties::Find<float>("Dial.glow"), nullptr);
    try {
        AnimatableProperties::Get<float>("Dial.glow");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'Dial.glow'"), std::string::npos) << e.what();
    }
}

// Registration functions run again (each test registers its types); the first accessor stays, so tweens
// holding it keep a live one, and the same name under another value type is a mistake in code.
TEST_F(AnimatablePropertiesTest, RegisteringANameAgainKeepsTheFirstAndAnotherValueTypeThrows) {
    const AnimatableProperty<float>* first = AnimatableProperties::Find<float>("Dial.level");
    AnimatableProperties::RegisterField<Dial>("Dial.level", &Dial::level);
    EXPECT_EQ(AnimatableProperties::Find<float>("Dial.level"), first);
    EXPECT_THROW((AnimatableProperties::RegisterField<Dial>("Dial.level", &Dial::offset)), std::logic_error);
}

}  // namespace
