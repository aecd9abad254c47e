// The settings switches: what they show for each stored value, what a press
// stores (and that it is kept for the next start), and a switch without a
// preference name refused at load.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/content/ContentError.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTypes.h"
#include "support/ContentFolderTest.h"
#include "ui/PreferenceToggle.h"
#include "ui/ScreenTypes.h"

using bulwark::ui::PreferenceToggle;
using bulwark::ui::RegisterScreenTypes;

using namespace engine;

namespace {

// The label starts as "?" and the knob at neither of its two offsets, so reading ON or OFF and 30
// or -30 proves that the switch set them. The preference name is pasted into the JSON as it is, so
// it must not contain quotes or backslashes.
std::string SwitchScene(const std::string& preference, int defaultValue) {
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Switch", "components": [
        {"type": "RectTransform"},
        {"type": "Image", "color": [1, 1, 1, 1]},
        {"type": "PreferenceToggle", "preference": ")" +
           preference + R"(", "defaultValue": )" + std::to_string(defaultValue) + R"(,
         "label": {"ref": "Canvas/Switch/State", "component": "TextLabel"},
         "indicator": {"ref": "Canvas/Switch", "component": "Image"},
         "onColor": [0, 1, 0, 1], "offColor": [0.5, 0.5, 0.5, 1],
         "knob": {"ref": "Canvas/Switch/Knob", "component": "RectTransform"}, "knobOn": [30, 0], "knobOff": [-30, 0]},
        {"type": "Button", "onClick": [{"target": {"ref": "Canvas/Switch"}, "call": "PreferenceToggle.Toggle"}]}],
       "children": [
        {"name": "State", "components": [{"type": "RectTransform"}, {"type": "TextLabel", "text": "?"}]},
        {"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})";
}

class PreferenceToggleTest : public testing_support::ContentFolderTest {
protected:
    // Registration comes before Load, since the scene refers to these component types by name.
    PreferenceToggleTest() {
        RegisterUiTypes();
        RegisterScreenTypes();
    }
    void Load(const std::string& preference = "haptic", int defaultValue = 1) {
        content::LoadSceneJson(world(), SwitchScene(preference, defaultValue), "scenes/Settings.scene.json");
    }
    // Returns the first object with that name and throws when there is none, which lets the
    // accessors below chain on the result without a null check.
    SceneObject& Find(const std::string& name) {
        for (SceneObject* o : world().AllObjects()) {
            if (o->name() == name) {
                return *o;
            }
        }
        throw std::logic_error("no " + name);
    }
    // The accessors search again on every call, so they keep working after RestartWorld, when
    // earlier references no longer apply.
    PreferenceToggle& toggle() { return *Find("Switch").GetComponent<PreferenceToggle>(); }
    std::string shown() { return Find("State").GetComponent<TextLabel>()->text; }
    float knobX() { return Find("Knob").GetComponent<RectTransform>()->anchoredPosition.x; }
    // The green channel is enough to tell the colours apart: it is 1 in onColor and 0.5 in
    // offColor.
    float green() { return Find("Switch").GetComponent<Image>()->color.g; }
};

struct StoredCase {
    const char* name;
    // Empty means that the preference is left unwritten, so the default decides.
    std::optional<int> stored;
    int defaultValue;
    bool on;
};

class StoredValueTest : public PreferenceToggleTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValueTest, TheSwitchShowsTheStoredValue) {
    const StoredCase& c = GetParam();
    if (c.stored) {
        // Written before Load, because the test expects the switch to show the stored value as
        // soon as the scene is loaded.
        Prefs::SetInt("haptic", *c.stored);
    }
    Load("haptic", c.defaultValue);
    EXPECT_EQ(toggle().IsOn(), c.on);
    EXPECT_EQ(shown(), c.on ? "ON" : "OFF");
    EXPECT_FLOAT_EQ(knobX(), c.on ? 30.0f : -30.0f);
    EXPECT_FLOAT_EQ(green(), c.on ? 1.0f : 0.5f);
}

// In the three stored cases the default points the other way from the expected result, so a switch
// that fell back to its default would fail. Only 1 counts as on: a stored 2 shows OFF although the
// default is 1.
INSTANTIATE_TEST_SUITE_P(Values, StoredValueTest,
                         ::testing::Values(StoredCase{"NeverStoredIsOn", std::nullopt, 1, true},
                                           StoredCase{"NeverStoredWithDefaultOff", std::nullopt, 0, false},
                                           StoredCase{"StoredOne", 1, 0, true},
                                           StoredCase{"StoredZero", 0, 1, false},
                                           StoredCase{"StoredTwoIsOff", 2, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceToggleTest, PressesStoreZeroThenOneAndTheValueOutlivesARestart) {
    Load();
    Button& button = *Find("Switch").GetComponent<Button>();
    // Nothing is stored yet and the default is 1, so the switch starts on and the first press
    // turns it off.
    button.Click();
    // The fallback is the opposite of the expected value, so a missing key cannot pass for a
    // stored 0. The check after the second press does the same with 0 and 1 swapped.
    EXPECT_EQ(Prefs::GetInt("haptic", 1), 0);
    EXPECT_TRUE(Prefs::HasKey("haptic"));
    EXPECT_EQ(shown(), "OFF");
    EXPECT_FLOAT_EQ(knobX(), -30.0f);

    // The types and the content root are set up again before the scene is loaded into the new
    // world.
    RestartWorld();
    RegisterUiTypes();
    RegisterScreenTypes();
    store().SetContentRoot(contentDir_.path());
    Load();
    // The default of 1 would show ON, so OFF can only come from the value stored before the
    // restart.
    EXPECT_EQ(shown(), "OFF") << "the stored preference is read at the next start";
    // The button is looked up again because the earlier reference belongs to the world before the
    // restart.
    Find("Switch").GetComponent<Button>()->Click();
    EXPECT_EQ(Prefs::GetInt("haptic", 0), 1);
    EXPECT_EQ(shown(), "ON");
}

TEST_F(PreferenceToggleTest, ASwitchWithoutAPreferenceNameIsRefusedAtLoad) {
    try {
        Load("");
        FAIL() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("PreferenceToggle.preference: the text is empty"),
                  std::string::npos)
            << e.what();
    }
    // A refused load must not leave a preference behind either.
    EXPECT_FALSE(Prefs::HasKey(""));
}

}  // namespace
