#include "ui/UIManager.h"

#include "platform/core/World.h"

namespace bulwark::ui {

UIManager* UIManager::Instance() {
    engine::World& world = engine::World::Current();
    engine::Ref<UIManager>& registered = Registered(world);
    if (!registered) {
        registered = world.FindFirst<UIManager>();
    }
    return registered.get();
}

void UIManager::OnCreate() {
    Registered(world()) = this;
    // Copied: activating a screen runs its creation step, which may change the list.
    const std::vector<engine::Ref<BaseUI>> screens = Screens;
    for (const engine::Ref<BaseUI>& screen : screens) {
        if (BaseUI* ui = screen.get()) {
            ui->sceneObject().SetActive(true);
        }
    }
}

}  // namespace bulwark::ui
