/*
 * Checks how a renderer shares, copies and overrides material values. Most tests put a shared
 * material into one or two renderers, change something through material(), materials() or a
 * property block, and then ask ResolveLook which values take effect. Comparing addresses tells a
 * renderer's own copy from the shared material, and comparing colours shows whether a change
 * reached a neighbour. The rest cover the typed reads of a property block and a reference whose
 * material has been destroyed.
 */
#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class MaterialTest : public testing_support::WorldTest {
protected:
    // The renderer holds a reference to the caller's material, so that material must stay alive
    // while its look is needed. Passing the same one twice gives two renderers that share it.
    MeshRenderer& MakeRenderer(const char* name, Material& shared) {
        auto& r = world().CreateObject(name).AddComponent<MeshRenderer>();
        r.SetSharedMaterial(Ref<Material>(shared));
        return r;
    }
    Material shared_;
};

TEST_F(MaterialTest, OwnInstanceChangesOnlyThisRenderer) {
    shared_.color = {0.2f, 0.6f, 1.0f, 1.0f};
    MeshRenderer& a = MakeRenderer("A", shared_);
    MeshRenderer& b = MakeRenderer("B", shared_);

    // The first call makes the copy and puts it into the renderer's slot, which is why
    // sharedMaterial() gives the copy too from here on.
    Material& own = a.material();
    own.color = {0.3f, 0.3f, 0.3f, 1.0f};

    EXPECT_NE(&own, &shared_);
    EXPECT_EQ(&a.material(), &own) << "a second call must return the same instance";
    EXPECT_EQ(a.sharedMaterial(), &own);
    EXPECT_EQ(a.ResolveLook().color, (Color{0.3f, 0.3f, 0.3f, 1.0f}));
    EXPECT_EQ(b.ResolveLook().color, (Color{0.2f, 0.6f, 1.0f, 1.0f}));
    EXPECT_EQ(shared_.color, (Color{0.2f, 0.6f, 1.0f, 1.0f}));
}

TEST_F(MaterialTest, InstanceIsMadeAgainAfterANewSharedMaterial) {
    MeshRenderer& a = MakeRenderer("A", shared_);
    Material& first = a.material();
    Material other;
    other.color = Color::Red();
    a.SetMaterial(other);
    Material& second = a.material();
    EXPECT_NE(&second, &first);
    EXPECT_NE(&second, &other);
    EXPECT_EQ(second.color, Color::Red());
}

TEST_F(MaterialTest, MaterialsGivesOneInstancePerSlot) {
    Material second;
    second.shading = ShadingKind::Unlit;
    MeshRenderer& a = MakeRenderer("A", shared_);
    // Only slot 0 is filled so far; setting slot 1 grows the list to two.
    a.SetSharedMaterial(Ref<Material>(second), 1);
    std::vector<Material*> mats = a.materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_NE(mats[0], &shared_);
    EXPECT_NE(mats[1], &second);
    EXPECT_EQ(mats[1]->shading, ShadingKind::Unlit);
}

TEST_F(MaterialTest, PropertyBlockOverridesPerSlotAndKeepsOtherNames) {
    shared_.color = Color::White();
    MeshRenderer& a = MakeRenderer("A", shared_);
    MeshRenderer& b = MakeRenderer("B", shared_);

    // Read, change, write back: the way a helper adds one override at a time.
    MaterialPropertyBlock block;
    a.GetPropertyBlock(block, 0);
    block.SetColor("_Color", Color::Red());
    a.SetPropertyBlock(block, 0);
    // Reading again brings _Color back into the block, so the next write carries both names.
    a.GetPropertyBlock(block, 0);
    block.SetColor("_EmissionColor", Color{0.1f, 0.1f, 0.1f, 1.0f});
    a.SetPropertyBlock(block, 0);

    MaterialPropertyBlock readBack;
    a.GetPropertyBlock(readBack, 0);
    EXPECT_TRUE(readBack.HasProperty("_Color"));
    EXPECT_TRUE(readBack.HasProperty("_EmissionColor"));
    EXPECT_EQ(a.ResolveLook(0).color, Color::Red());
    EXPECT_EQ(a.ResolveLook(0).emission, (Color{0.1f, 0.1f, 0.1f, 1.0f}));
    EXPECT_FALSE(a.HasPropertyBlock(1));
    EXPECT_EQ(b.ResolveLook(0).color, Color::White());
    EXPECT_EQ(shared_.color, Color::White()) << "the shared material is never changed";
}

TEST_F(MaterialTest, GetPropertyBlockClearsTheBlockFirst) {
    MeshRenderer& a = MakeRenderer("A", shared_);
    MaterialPropertyBlock block;
    // Callers may reuse one block for several renderers, so a renderer without overrides must
    // empty it, not leave old values in it.
    block.SetFloat("_Stale", 1.0f);
    a.GetPropertyBlock(block, 0);
    EXPECT_TRUE(block.isEmpty());
}

TEST(MaterialPropertyBlockTest, WrongKindReadsTheFallback) {
    MaterialPropertyBlock block;
    block.SetFloat("_X", 2.0f);
    // A name keeps the kind it was set with: the colour read gives the caller's fallback and
    // leaves the float 2.0 untouched.
    EXPECT_EQ(block.GetColor("_X", Color::Black()), Color::Black());
    EXPECT_FLOAT_EQ(block.GetFloat("_X"), 2.0f);
    EXPECT_FLOAT_EQ(block.GetFloat("_Missing", 7.0f), 7.0f);
}

TEST_F(MaterialTest, RefToAMaterialMadeInCodeResolves) {
    auto m = std::make_unique<Material>();
    Ref<Material> ref(*m);
    EXPECT_EQ(ref.get(), m.get());
    // Destroying the material must turn the reference false, not leave it pointing at freed
    // memory.
    m.reset();
    EXPECT_FALSE(ref);
}

TEST_F(MaterialTest, SkinnedPartsUseTheRenderersSlots) {
    auto& root = world().CreateObject("Enemy");
    auto& arm = world().CreateObject("Arm", &root.transform());
    auto& skin = root.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMaterial(Ref<Material>(shared_));
    skin.AddPart(nullptr, MeshKind::Capsule);
    skin.AddPart(&arm, MeshKind::Box, {0, -0.3f, 0});
    // Set after the parts were added, so the last check holds only if a part's look is resolved
    // from its slot when asked for.
    skin.material().color = {0.3f, 0.3f, 0.3f, 1.0f};
    ASSERT_EQ(skin.parts.size(), 2u);
    EXPECT_FALSE(skin.parts[0].bone);
    EXPECT_EQ(skin.parts[1].bone.get(), &arm);
    EXPECT_EQ(skin.ResolveLook(skin.parts[1].slot).color, (Color{0.3f, 0.3f, 0.3f, 1.0f}));
}

}  // namespace
