#include "ui/UIManager.h"

#include "platform/core/World.h"

UIManager* UIManager::Instance() {
    if (!_instance) {
        _instance = engine::World::Current().FindFirst<UIManager>();
    }
    return _instance.get();
}

void UIManager::OnCreate() {
    _instance = this;
    // Copied: activating a screen runs its creation step, which may change the list.
    const std::vector<engine::Ref<BaseUI>> screens = Screens;
    for (const engine::Ref<BaseUI>& screen : screens) {
        if (BaseUI* ui = screen.get()) {
            ui->sceneObject().SetActive(true);
        }
    }
}
