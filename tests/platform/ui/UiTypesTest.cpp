// The interface types as content sees them: authored fields read by their
// declared names, and a button's authored calls (such as hiding a panel).

#include <gtest/gtest.h>

#include "platform/content/AssetStore.h"
#include "platform/content/CallbackList.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Offscreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/UiTypes.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::content;
using testing_support::WorldTest;

namespace {

// Checks the interface types through the type registry, the way authored content reaches them.
// ReadFields looks up each JSON key in the registry and lets the field found there write into the
// object, with NoReferences as the context, so test data that refers to another object fails. The
// other tests run a button's stored calls and its code listener, and load sprites from PNG files
// written into the test's data folder. The fixture's constructor calls RegisterUiTypes before a
// test body looks up a type or field.
class NoReferences : public ReadContext {
public:
    NoReferences() : ReadContext("test.json") {}
    // No return statement follows, so this relies on Fail never coming back to its caller.
    Object* ResolveReference(const Json&, const RefTarget&) override { Fail("no references here"); }
};

// Reads each member of the JSON object into the field of the same name. An ASSERT leaves only this
// helper: after an unknown key the rest stay unread, yet the calling test runs on to its own
// checks.
void ReadFields(Object& object, const char* json) {
    NoReferences context;
    const Json fields = Json::parse(json);
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* field = Types().FindField(object, key);
        ASSERT_NE(field, nullptr) << key;
        // The field entry finds its member inside the object and converts the value, so this loop
        // needs no knowledge of the member's type.
        field->read(field->address(&object), value, context);
    }
}

class UiTypesTest : public WorldTest {
protected:
    // A new fixture is built for each test, so registration has to bear being repeated within one
    // process.
    UiTypesTest() { RegisterUiTypes(); }
};

TEST_F(UiTypesTest, AuthoredFieldsReadByTheirNames) {
    SceneObject& o = world().CreateObject("Banner");
    auto& rt = o.AddComponent<RectTransform>();
    auto& label = o.AddComponent<RichTextLabel>();
    ReadFields(rt, R"({"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                       "anchoredPosition": [0, -40], "sizeDelta": [-80, 200]})");
    ReadFields(label, R"({"text": "LEVEL 1", "color": "#ffcc00", "alpha": 0.5, "fontSize": 96,
                          "alignment": "UpperLeft", "outline": true, "outlineWidth": 6, "raycastTarget": true})");
    EXPECT_EQ(rt.anchorMax, Vector2(1, 1));
    EXPECT_EQ(rt.anchoredPosition, Vector2(0, -40));
    EXPECT_EQ(label.alignment, TextAlignment::UpperLeft);
    // The green byte of "#ffcc00" is cc, 204 of 255, which is 0.8.
    EXPECT_FLOAT_EQ(label.color.g, 0.8f);
    EXPECT_FLOAT_EQ(label.alpha, 0.5f);
    EXPECT_TRUE(label.outline);
    EXPECT_TRUE(label.raycastTarget) << "a base class field";

    auto& image = o.AddComponent<Image>();
    // The colour comes as a list of four numbers here and as a hex string above; the same kind of
    // field takes both.
    ReadFields(image, R"({"shape": "RoundedRectangle", "cornerRadius": 40, "color": [0, 0, 1, 0.5]})");
    EXPECT_EQ(image.shape, ImageShape::RoundedRectangle);
    EXPECT_EQ(image.color, Color(0, 0, 1, 0.5f));

    for (const char* name : {"Canvas", "RectTransform", "Image", "TextLabel", "RichTextLabel", "Button",
                             "EventSystem", "Sprite"}) {
        EXPECT_NE(Types().Find(name), nullptr) << name;
    }
    EXPECT_EQ(Types().FindByMenuPath("Interface/Sprite")->name, "Sprite");
}

TEST_F(UiTypesTest, ClickRunsAuthoredCallsInOrderThenCodeListeners) {
    SceneObject& panel = world().CreateObject("InGamePanel");
    SceneObject& labelObject = world().CreateObject("Level");
    auto& label = labelObject.AddComponent<TextLabel>();
    SceneObject& b = world().CreateObject("PlayButton");
    auto& button = b.AddComponent<Button>();
    button.onClick.Add(panel, "SetActive", false);
    button.onClick.Add(label, "SetText", std::string("LEVEL 2"));
    bool panelWasHidden = false;
    // Samples the state at the moment the listener runs: it becomes true only if both authored
    // calls have already taken effect, which proves the order as well as the calls.
    button.AddListener([&] { panelWasHidden = !panel.activeSelf() && label.text == "LEVEL 2"; });

    button.Click();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(panelWasHidden);

    // Shown again first, so that a second run of the authored SetActive(false) would be noticed.
    panel.SetActive(true);
    button.interactable = false;
    button.Click();
    EXPECT_TRUE(panel.activeSelf()) << "a button that is not interactable does not click";
}

TEST_F(UiTypesTest, SpriteReadsItsPngFromTheContentRootOrNamesWhatIsWrong) {
    // A 2x1 picture: red on the left, blue on the right.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    ASSERT_TRUE(WritePng(dataDir_.File("hand.png"), 2, 1, rgba, nullptr));
    world().GetSystem<AssetStore>().SetContentRoot(dataDir_.path());
    Sprite sprite;
    sprite.SetAssetPath("assets/ui/Hand.asset.json");
    // Found directly under the content root, although the asset path lies in assets/ui: the name
    // is not relative to the asset's folder.
    sprite.file = "hand.png";
    sprite.OnLoaded();
    ASSERT_NE(sprite.texture(), nullptr);
    EXPECT_EQ(sprite.width(), 2);
    // Four bytes make a pixel, so index 4 starts the second one and 2 more reaches its blue byte.
    EXPECT_EQ(sprite.texture()->pixels()[4 + 2], 255) << "the right pixel is blue";

    // An image with the sprite draws it, tinted.
    ui_test::SetView(world(), {540, 960});
    Canvas& canvas = ui_test::MakeCanvas(world());
    auto& image = ui_test::MakeElement(world(), canvas, "Hand", {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100})
                      .sceneObject()
                      .AddComponent<Image>();
    image.sprite = &sprite;
    image.color = {1, 1, 1, 0.5f};
    UiDrawList list = world().GetSystem<UiSystem>().BuildDrawList();
    // The canvas object carries no graphic, so the image is the single entry.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].texture, sprite.texture());
    EXPECT_FLOAT_EQ(list[0].color.a, 0.5f);

    // A sprite without a file is blank (new sprites are).
    Sprite blank;
    blank.SetAssetPath("assets/ui/Blank.asset.json");
    EXPECT_NO_THROW(blank.OnLoaded());
    EXPECT_EQ(blank.texture(), nullptr);
    // A picture wider or taller than the limit is refused from its header; one at the limit is read.
    std::vector<uint8_t> row(static_cast<size_t>(Texture2D::kMaxPictureSide + 1) * 4, 200);
    // One pixel too wide: 4097 pixels of 4 bytes, 16388 bytes in one row.
    ASSERT_TRUE(WritePng(dataDir_.File("wide.png"), Texture2D::kMaxPictureSide + 1, 1, row, nullptr));
    row.resize(static_cast<size_t>(Texture2D::kMaxPictureSide) * 4);
    ASSERT_TRUE(WritePng(dataDir_.File("widest.png"), Texture2D::kMaxPictureSide, 1, row, nullptr));
    Sprite wide;
    wide.SetAssetPath("assets/ui/Wide.asset.json");
    wide.file = "wide.png";
    try {
        wide.OnLoaded();
        ADD_FAILURE() << "accepted a picture of 4097x1";
    } catch (const ContentError& e) {
        // The whole message is compared: the asset, the field at fault, the picture's full path,
        // then its size and the limit.
        EXPECT_EQ(std::string(e.what()),
                  "assets/ui/Wide.asset.json: /file: " + dataDir_.File("wide.png") +
                      ": the picture is 4097x1 pixels, larger than the 4096x4096 allowed");
    }
    Sprite widest;
    widest.SetAssetPath("assets/ui/Widest.asset.json");
    widest.file = "widest.png";
    widest.OnLoaded();
    ASSERT_NE(widest.texture(), nullptr);
    EXPECT_EQ(widest.width(), Texture2D::kMaxPictureSide);

    // A missing file, and one outside the content root, are refused.
    for (const char* bad : {"missing.png", "../hand.png", "/tmp/hand.png"}) {
        Sprite broken;
        broken.SetAssetPath("assets/ui/Broken.asset.json");
        broken.file = bad;
        try {
            broken.OnLoaded();
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ContentError& e) {
            // With a start position of 0, rfind can match only at the beginning, so this tests the
            // prefix and leaves the differing reasons open.
            EXPECT_EQ(std::string(e.what()).rfind("assets/ui/Broken.asset.json: /file: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
