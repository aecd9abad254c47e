/*
 * Builds a snapshot of buttons, player, enemies and bullets from the live world. LookAt filters
 * each kind by what could be seen or pressed, and leaves to SceneRules what only the game can
 * tell, such as which enemies still stand. Captions, names and positions are copied and objects
 * are given as number keys, so the view holds no pointers into the scene.
 */
#include "SceneView.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

namespace app {

namespace {

// Enemies this far beside the view (in view widths) still count as seen: they are about to come in.
constexpr float kSideMargin = 0.25f;

// A plain label wins over a rich one, and a button with neither has an empty caption.
std::string Caption(engine::SceneObject& button) {
    if (auto* label = button.GetComponentInChildren<engine::TextLabel>()) {
        return label->text;
    }
    if (auto* rich = button.GetComponentInChildren<engine::RichTextLabel>()) {
        return rich->text;
    }
    return {};
}

// The index fills the upper 32 bits and the generation the lower: index 2, generation 5 gives
// 0x200000005. Ids that share an index but differ in generation stay apart.
uint64_t Key(engine::ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace

SceneView LookAt(engine::World& world, const SceneRules& rules) {
    SceneView view;
    if (auto* ui = world.FindSystem<engine::UiSystem>()) {
        view.viewSize = ui->viewSize();
    }

    // Buttons: shown, interactable and on top where they are drawn, so that a press at their centre
    // reaches them.
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        for (engine::Button* button : world.FindAll<engine::Button>()) {
            auto* rect = button->GetComponent<engine::RectTransform>();
            if (!rect || !button->isActiveAndEnabled() || !button->IsInteractable()) {
                continue;
            }
            engine::SceneObject& object = button->sceneObject();
            // Group and graphic opacity multiply: 0.95 and 0.9 give 0.855, which is below
            // kShownAlpha, so such a button is left out.
            float alpha = engine::InterfaceGroup::At(object).alpha;
            if (auto* graphic = button->GetComponent<engine::Graphic>()) {
                alpha *= graphic->color.a;
            }
            const engine::Rect pixels = rect->pixelRect();
            // Asks the event system what a press at the centre would hit, which drops a button
            // covered there by another.
            if (alpha < kShownAlpha || events->ButtonAt(pixels.center()) != button) {
                continue;
            }
            view.buttons.push_back({Caption(object), object.name(), pixels});
        }
    }

    if (engine::SceneObject* player = world.FindWithTag("Player")) {
        const engine::Transform& t = player->transform();
        view.player = SeenPlayer{t.position(), t.eulerAngles().y};
    }

    const engine::Camera* camera = engine::Camera::main();
    for (engine::SceneObject* enemy : world.FindAllWithTag("Enemy")) {
        if (rules.standing && !rules.standing(*enemy)) {
            continue;
        }
        const engine::Vector3 position = enemy->transform().position();
        if (camera) {
            const engine::Vector3 viewport = camera->WorldToViewportPoint(position);
            // The view spans 0 to 1 across, so x from -0.25 to 1.25 passes, while z at or below 0
            // lies behind the camera. Height is not tested, and without a main camera no enemy is
            // dropped for its position.
            if (viewport.z <= 0.0f || viewport.x < -kSideMargin || viewport.x > 1.0f + kSideMargin) {
                continue;
            }
        }
        view.enemies.push_back({Key(enemy->id()), enemy->name(), position});
    }
    if (rules.bullets) {
        for (engine::SceneObject* bullet : rules.bullets(world)) {
            view.bullets.push_back({Key(bullet->id())});
        }
    }
    return view;
}

}  // namespace app
