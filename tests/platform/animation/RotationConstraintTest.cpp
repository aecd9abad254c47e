// Rotation constraints: copying a heading, looking at a position (heading only
// and full), the turn rate, and a character that follows the aim pivot that
// drags turn around it, within 90 degrees either side of where it stopped.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/animation/RotationConstraint.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

float Heading(const Transform& t) {
    return t.eulerAngles().y;
}

/// The signed angle in (-180, 180] from `to` to `from` about y: 0 when they face the same way.
float HeadingGap(float from, float to) {
    return Mathf::DeltaAngle(to, from);
}

class RotationConstraintTest : public WorldTest {
protected:
    RotationConstraint& Follow(SceneObject& follower, SceneObject& source, RotationConstraintMode mode,
                               float turnRate = 0.0f, float offset = 0.0f) {
        auto& c = follower.AddComponent<RotationConstraint>();
        c.source = &source;
        c.mode = mode;
        c.turnRate = turnRate;
        c.offset = offset;
        return c;
    }
    SceneObject& follower_ = world().CreateObject("Follower");
    SceneObject& source_ = world().CreateObject("Source");
};

TEST_F(RotationConstraintTest, CopyHeadingTakesTheSourcesHeadingPlusTheOffsetAndStaysUpright) {
    Follow(follower_, source_, RotationConstraintMode::CopyHeading, 0.0f, 10.0f);
    source_.transform().SetEulerAngles({20, 70, 5});  // a tilted source still has a heading
    StepFrames(1);
    Vector3 e = follower_.transform().eulerAngles();
    EXPECT_NEAR(e.y, 80.0f, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, e.x), 0.0f, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, e.z), 0.0f, 1e-3f);
}

TEST_F(RotationConstraintTest, LookAtHeadingTurnsAboutUpToFaceTheSourcesPosition) {
    Follow(follower_, source_, RotationConstraintMode::LookAtHeading);
    follower_.transform().SetPosition({1, 0, 1});
    source_.transform().SetPosition({2, 5, 2});
    StepFrames(1);
    EXPECT_NEAR(Heading(follower_.transform()), 45.0f, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, follower_.transform().eulerAngles().x), 0.0f, 1e-3f);
}

TEST_F(RotationConstraintTest, LookAtPointsTheForwardAxisAtTheSource) {
    Follow(follower_, source_, RotationConstraintMode::LookAt);
    source_.transform().SetPosition({0, 3, 3});
    StepFrames(1);
    Vector3 f = follower_.transform().forward();
    EXPECT_NEAR(f.x, 0.0f, 1e-4f);
    EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4f);
}

TEST_F(RotationConstraintTest, ATurnRateTurnsAtMostThatFastTheShorterWay) {
    Follow(follower_, source_, RotationConstraintMode::CopyHeading, 90.0f);
    follower_.transform().SetEulerAngles({0, 350, 0});
    source_.transform().SetEulerAngles({0, 80, 0});  // 90 degrees clockwise through 0
    StepFrames(30);                                  // half a second: 45 degrees
    EXPECT_NEAR(Heading(follower_.transform()), 35.0f, 0.01f);
    StepFrames(40);  // there, and no further
    EXPECT_NEAR(Heading(follower_.transform()), 80.0f, 1e-3f);

    world().SetTimeScale(0.0f);  // a paused game does not turn
    source_.transform().SetEulerAngles({0, 120, 0});
    StepFrames(10);
    EXPECT_NEAR(Heading(follower_.transform()), 80.0f, 1e-3f);
}

TEST_F(RotationConstraintTest, WithoutASourceTheObjectKeepsItsRotation) {
    RotationConstraint& c = Follow(follower_, source_, RotationConstraintMode::LookAt);
    c.source = nullptr;
    follower_.transform().SetEulerAngles({0, 33, 0});
    StepFrames(2);
    EXPECT_NEAR(Heading(follower_.transform()), 33.0f, 1e-3f);
}

// ---------------------------------------------------------------- the character and its aim pivot

/// Turns the aim pivot as the character's drag aiming does: around the centre by the drag (a fraction of
/// the view width, rightward positive; the full width is 360 degrees), to `distance` behind the centre
/// looking at it, then holds the pivot within 90 degrees of `currentRot` by the character's own heading.
class AimPivot : public Behaviour {
public:
    Transform* pivot = nullptr;
    Transform* centre = nullptr;
    Transform* character = nullptr;
    float distance = 10.0f;
    float currentRot = 0.0f;
    float drag = 0.0f;  // this frame's drag

    static float WrapAngle(float angle) {
        float r = std::fmod(angle, 360.0f);
        return r > 180.0f ? r - 360.0f : r;
    }

protected:
    void OnFrame() override {
        pivot->SetPosition(centre->position());
        pivot->Rotate(Vector3::Up(), drag * 360.0f, Space::World);
        pivot->Translate({0, 0, -distance}, Space::Self);
        drag = 0.0f;
        float e = WrapAngle(character->eulerAngles().y);
        if (e > currentRot + 90.0f) {
            pivot->SetEulerAngles({0, currentRot + 90.0f, 0});
        }
        if (e < currentRot - 90.0f) {
            pivot->SetEulerAngles({0, currentRot - 90.0f, 0});
        }
    }
};

struct AimCase {
    std::string name;
    RotationConstraintMode mode;
    float dragDegrees;
    float characterHeading;  // after the limit has acted
    float gapToPivot;        // the character's heading less the pivot's
};

// Cases print as their names in test lists.
void PrintTo(const AimCase& c, std::ostream* os) {
    *os << c.name;
}

class CharacterFollowsPivotTest : public WorldTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(CharacterFollowsPivotTest, TheCharacterHeadingStaysWithinTheLimit) {
    const AimCase& c = GetParam();
    SceneObject& character = world().CreateObject("Player");
    SceneObject& pivot = world().CreateObject("TurnTarget");
    pivot.transform().SetPosition({0, 0, -10});  // behind the centre, looking at it
    auto& constraint = character.AddComponent<RotationConstraint>();
    constraint.source = &pivot;
    constraint.mode = c.mode;
    auto& aim = character.AddComponent<AimPivot>();
    aim.pivot = &pivot.transform();
    aim.centre = &character.transform();
    aim.character = &character.transform();

    aim.drag = c.dragDegrees / 360.0f;
    StepFrames(4);  // the drag, then the limit on the heading the character took

    EXPECT_NEAR(Mathf::DeltaAngle(0, Heading(character.transform())), c.characterHeading, 1e-2f);
    EXPECT_NEAR(HeadingGap(Heading(character.transform()), Heading(pivot.transform())), c.gapToPivot, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, CharacterFollowsPivotTest,
    ::testing::Values(
        // The character faces where the pivot points: a drag past the limit is held at +-90.
        AimCase{"CopyHeadingWithinTheLimit", RotationConstraintMode::CopyHeading, 60.0f, 60.0f, 0.0f},
        AimCase{"CopyHeadingHeldAtPlus90", RotationConstraintMode::CopyHeading, 95.0f, 90.0f, 0.0f},
        AimCase{"CopyHeadingHeldAtMinus90", RotationConstraintMode::CopyHeading, -95.0f, -90.0f, 0.0f},
        // Looking at the pivot's position faces the character the other way, so the limit never acts.
        AimCase{"LookingAtThePivotFacesAway", RotationConstraintMode::LookAtHeading, 95.0f, -85.0f, 180.0f}),
    [](const ::testing::TestParamInfo<AimCase>& info) { return info.param.name; });

}  // namespace
