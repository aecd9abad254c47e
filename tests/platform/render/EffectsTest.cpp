// Effects: trails (points over time, where their object is drawn, how they fade), the sample effect
// templates, and what they look like drawn.

#include <gtest/gtest.h>

#include "platform/content/ContentLoader.h"
#include "platform/core/DrawnPoses.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "support/PixelTest.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Trails are driven by moving their object and stepping a frame. A frame is 1/60 s, so a trail of
// 0.1 s spans about six of them. The content folder is set up here because the template test loads
// its files by relative path.
class TrailTest : public testing_support::WorldTest {
protected:
    TrailTest() { testing_support::UseShippedContent(world()); }
    TrailRenderer& MakeTrail() {
        SceneObject& o = world().CreateObject("Bullet");
        auto& trail = o.AddComponent<TrailRenderer>();
        trail.time = 0.1f;
        trail.minVertexDistance = 0.05f;
        return trail;
    }
    // Steps one frame with the trail's object moved to `p` first.
    void StepAt(TrailRenderer& trail, Vector3 p) {
        // The object moves before the step, so the trail sees the new place in that same frame.
        trail.transform().SetPosition(p);
        StepFrames(1);
    }
};

TEST_F(TrailTest, PointsFollowTheObjectAndAgeOut) {
    TrailRenderer& trail = MakeTrail();
    for (int i = 0; i < 4; ++i) {
        StepAt(trail, {i * 0.5f, 0, 0});
    }
    // The first point is three frames, 0.05 s, older than the last, so none has reached the 0.1 s
    // limit yet.
    ASSERT_EQ(trail.points().size(), 4u);
    EXPECT_FLOAT_EQ(trail.points().back().position.x, 1.5f);
    // Standing still adds nothing; after `time` seconds only the last point is left.
    for (int i = 0; i < 10; ++i) {
        StepAt(trail, {1.5f, 0, 0});
    }
    // Ten frames are about 0.17 s, so the last point has outlived the limit as well. It stays
    // while the trail is emitting, as the place the next stretch starts from.
    ASSERT_EQ(trail.points().size(), 1u) << "points older than 0.1 s are gone";
    EXPECT_TRUE(trail.visible());
    // Moving less than minVertexDistance adds no point.
    StepAt(trail, {1.52f, 0, 0});
    // The step of 0.02 is below the minimum of 0.05. The head is kept apart from the stored
    // points, so it still moves.
    EXPECT_EQ(trail.points().size(), 1u);
    EXPECT_FLOAT_EQ(trail.head().x, 1.52f) << "the head follows the object all the same";
}

TEST_F(TrailTest, WidthAndColourRunFromTheHeadToTheTail) {
    TrailRenderer& trail = MakeTrail();
    trail.startWidth = 0.4f;
    trail.endWidth = 0.0f;
    trail.startColor = {1, 1, 1, 1};
    trail.endColor = {1, 0, 0, 0};
    StepAt(trail, {0, 0, 0});
    const double now = trail.now();
    EXPECT_FLOAT_EQ(trail.WidthAt(now), 0.4f);
    // An age of 0.05 s is half of the trail's 0.1 s, so the width is halfway from 0.4 to 0. The
    // colour's green and alpha are halfway from 1 to 0 in the same way.
    EXPECT_FLOAT_EQ(trail.WidthAt(now - 0.05), 0.2f);
    EXPECT_FLOAT_EQ(trail.WidthAt(now - 1.0), 0.0f) << "older than the trail: the tail's width";
    Color half = trail.ColorAt(now - 0.05);
    EXPECT_FLOAT_EQ(half.g, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
}

TEST_F(TrailTest, StoppingShrinksItAwayAndReEnablingStartsAfresh) {
    TrailRenderer& trail = MakeTrail();
    for (int i = 0; i < 4; ++i) {
        StepAt(trail, {i * 0.5f, 0, 0});
    }
    trail.emitting = false;
    for (int i = 0; i < 10; ++i) {
        StepAt(trail, {5.0f + i, 0, 0});
    }
    // With emitting off the last point goes too, unlike for a trail that merely stands still, and
    // the moves made meanwhile add none.
    EXPECT_TRUE(trail.points().empty());
    trail.emitting = true;
    trail.SetEnabled(false);
    trail.SetEnabled(true);  // an object taken from a pool does not streak from where it was
    StepAt(trail, {40, 0, 0});
    // The object was last at x = 14. A single point at 40 means that no segment joins the two
    // places.
    ASSERT_EQ(trail.points().size(), 1u);
    EXPECT_FLOAT_EQ(trail.points()[0].position.x, 40.0f);
}

TEST_F(TrailTest, APausedGameKeepsItsTrails) {
    TrailRenderer& trail = MakeTrail();
    StepAt(trail, {0, 0, 0});
    StepAt(trail, {1, 0, 0});
    world().SetTimeScale(0.0f);
    // Thirty frames would be 0.5 s, five times the trail's life, but at time scale 0 the points do
    // not age.
    for (int i = 0; i < 30; ++i) {
        StepAt(trail, {1, 0, 0});
    }
    EXPECT_EQ(trail.points().size(), 2u);
}

TEST_F(TrailTest, TheHeadIsWhereTheObjectIsDrawn) {
    TrailRenderer& trail = MakeTrail();
    SceneObject& body = trail.sceneObject();
    world().GetSystem<DrawnPoses>().AddSource([&body](std::vector<DrawnPose>& out) {
        // The pose is worked out from the transform at each call, so it trails the object by 0.25
        // wherever it moves: 2 - 0.25 = 1.75.
        out.push_back({body.id(), body.transform().position() - Vector3{0.25f, 0, 0}, {}});
    });
    StepAt(trail, {2, 0, 0});
    EXPECT_FLOAT_EQ(trail.head().x, 1.75f);
    EXPECT_FLOAT_EQ(trail.transform().position().x, 2.0f) << "the transform game code reads is untouched";
}

TEST_F(TrailTest, SampleEffectTemplatesLoadAndTheExplosionEndsOnItsOwn) {
    // The templates name their component types as text, so the types have to be registered before
    // anything is loaded.
    RegisterRenderTypes();
    content::LoadSceneJson(world(), R"({"objects": [
        {"template": "templates/effects/Explosion.template.json", "name": "Hit"},
        {"template": "templates/effects/GlowingBullet.template.json", "name": "Shot"},
        {"template": "templates/effects/Confetti.template.json", "name": "Party"}]})");
    StepFrames(1);
    SceneObject* hit = world().FindByName("Hit");
    ASSERT_TRUE(hit);
    std::vector<ParticleSystem*> parts = hit->GetComponentsInChildren<ParticleSystem>();
    ASSERT_GE(parts.size(), 3u);
    int live = 0;
    for (ParticleSystem* ps : parts) {
        // The explosion is made of several systems, so the burst is judged by their sum after one
        // frame and not by any single one.
        live += ps->particleCount();
    }
    EXPECT_GT(live, 20) << "the explosion bursts at once";
    StepSeconds(1.5);
    for (ParticleSystem* ps : parts) {
        // Every part has to finish by itself, since nothing in the test stops them.
        EXPECT_FALSE(ps->isPlaying()) << ps->sceneObject().name() << " is over within 1.5 s";
    }
    SceneObject* shot = world().FindByName("Shot");
    ASSERT_TRUE(shot && shot->GetComponent<TrailRenderer>());
    EXPECT_GT(shot->GetComponent<TrailRenderer>()->headGlowSize, 0.0f);
    ASSERT_TRUE(shot->GetComponentInChildren<MeshRenderer>());
    EXPECT_EQ(world().FindWithTag("Confetti"), world().FindByName("Party"));
    EXPECT_FALSE(world().FindByName("Party")->GetComponent<ParticleSystem>()->isPlaying())
        << "confetti waits for the win";
}

// ---- Drawn ----

class EffectPixelTest : public testing_support::PixelTest {
protected:
    EffectPixelTest() : PixelTest("effects_") {}
    void SetUp() override {
        PixelTest::SetUp();
        auto& o = world().CreateObject("Main Camera");
        o.SetTag("MainCamera");
        o.transform().SetPosition({0, 0, -10});
        auto& cam = o.AddComponent<Camera>();
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0.05f, 0.05f, 0.1f, 1};
        camera_ = &cam;
        // Fog would tint pixels by distance and blur the line between effect and background that
        // the brightness limits rely on.
        world().GetSystem<RenderWorld>().settings.fog = false;
    }
    // Projects the world point to a pixel and adds up its three colour channels. It reads the
    // captured picture, so call Capture first, and the point has to lie on the screen.
    int Brightness(Vector3 world) {
        Vector3 p = camera_->WorldToScreenPoint(world);
        testing_support::Rgb c = At(static_cast<int>(p.x), static_cast<int>(p.y));
        return c.r + c.g + c.b;
    }
    // Set in SetUp and owned by the world, like the object it sits on.
    Camera* camera_ = nullptr;
};

TEST_F(EffectPixelTest, AGlowingBulletLeavesABrightStreakBehindItOnly) {
    RegisterRenderTypes();
    content::LoadSceneJson(world(), R"({"objects": [
        {"template": "templates/effects/GlowingBullet.template.json", "name": "Shot"}]})");
    SceneObject* shot = world().FindByName("Shot");
    ASSERT_TRUE(shot);
    // Flies left to right at 12 units a second; the trail lasts 0.12 s, about 1.4 units.
    for (int i = 0; i <= 20; ++i) {
        // Twenty steps of 0.2 take it from -2 to 2. The streak then reaches back to about 2 - 1.44
        // = 0.56, so 1.4 lies on it and -1.0 is well past its end.
        shot->transform().SetPosition({-2.0f + i * 0.2f, 0, 0});
        StepFrames(1);
    }
    Capture();
    // Taken well above the flight path, this gives the limits below a base to compare with, so
    // they do not depend on the exact background colour.
    const int background = Brightness({-4, 2, 0});
    EXPECT_GT(Brightness({2, 0, 0}), 600) << "the core and its glow";
    EXPECT_GT(Brightness({1.4f, 0, 0}), background + 150) << "the streak just behind";
    EXPECT_LT(Brightness({-1.0f, 0, 0}), background + 20) << "gone after 0.12 s";
    EXPECT_LT(Brightness({3.0f, 0, 0}), background + 60) << "nothing ahead but the glow's edge";
    EXPECT_GT(world().GetSystem<RenderWorld>().lastStats().trailSegments, 3);
}

TEST_F(EffectPixelTest, TheExplosionLightsUpWhereItGoesOff) {
    RegisterRenderTypes();
    content::LoadSceneJson(world(), R"({"objects": [
        {"template": "templates/effects/Explosion.template.json", "name": "Hit",
         "transform": {"position": [1, 0.5, 0]}}]})");
    // A few frames let the burst spread while it is still young and bright; later it would have
    // faded.
    StepFrames(3);
    Capture();
    EXPECT_GT(Brightness({1, 0.5f, 0}), 500);
    EXPECT_LT(Brightness({-3, -2, 0}), 100) << "away from it, the background";
}

}  // namespace
