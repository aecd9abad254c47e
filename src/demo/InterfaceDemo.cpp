/*
 * Builds a small canvas tree in code: a title and a button hang from the canvas root, and a
 * caption hangs from the button. Each element starts as a placed rectangle from AddElement, and
 * the caller then attaches what it draws or does. The button's listener closes the loop by writing
 * its click count into the title.
 */
#include "demo/InterfaceDemo.h"

#include <string>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace engine {

namespace {

RectTransform& AddElement(World& world, Transform& parent, const char* name, Vector2 anchor, Vector2 position,
                          Vector2 size) {
    SceneObject& o = world.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(anchor);
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

}  // namespace

void BuildInterfaceDemo(World& world) {
    world.CreateObject("EventSystem").AddComponent<EventSystem>();
    SceneObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    Transform& root = canvasObject.transform();

    // Positive y points up: the title sits 220 below the top edge, the button 300 above the bottom
    // one.
    RectTransform& title = AddElement(world, root, "Title", {0.5f, 1.0f}, {0, -220}, {1000, 220});
    auto& label = title.sceneObject().AddComponent<RichTextLabel>();
    label.text = "BULWARK";
    label.fontSize = 140;
    label.color = {1.0f, 0.84f, 0.12f, 1};
    label.outline = true;
    label.outlineWidth = 10;
    label.outlineColor = {0.12f, 0.1f, 0.2f, 1};

    RectTransform& play = AddElement(world, root, "PlayButton", {0.5f, 0.0f}, {0, 300}, {640, 200});
    auto& image = play.sceneObject().AddComponent<Image>();
    image.color = {0.16f, 0.62f, 0.32f, 1};
    image.shape = ImageShape::RoundedRectangle;
    // Half the button's height of 200, so the short ends become full half circles.
    image.cornerRadius = 100;
    RectTransform& caption = AddElement(world, play.transform(), "Text", {0.5f, 0.5f}, {0, 0}, {0, 0});
    caption.Stretch();
    auto& text = caption.sceneObject().AddComponent<TextLabel>();
    text.text = "PLAY";
    text.fontSize = 96;
    text.color = Color::White();

    auto& button = play.sceneObject().AddComponent<Button>();
    // The listener holds a handle, so a click after the label is gone does nothing and is not
    // counted. The counter lives inside the lambda, hence mutable; the first click shows "CLICKS
    // 1".
    Ref<RichTextLabel> target(label);
    button.AddListener([target, clicks = 0]() mutable {
        if (RichTextLabel* l = target.get()) {
            l->text = "CLICKS " + std::to_string(++clicks);
        }
    });
}

}  // namespace engine
