#pragma once
// The screen registry of a scene: it lists the screens, switches their objects
// on when it is created, and finds a screen by its exact type. It keeps a
// registration of its own; a manager created later takes it over.

#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "ui/BaseUI.h"

namespace bulwark::ui {

class UIManager : public engine::Behaviour {
public:
    /// The screens of the scene, in authored order.
    std::vector<engine::Ref<BaseUI>> Screens;

    /// The registered manager; when none is registered (or it was destroyed), the first active one in the
    /// loaded scenes, registered from then on. Nothing when there is none.
    static UIManager* Instance();

    /// The first screen of Screens whose own type is exactly T (a type derived from T does not match), or
    /// nothing.
    template <class T>
    T* GetScreen() const {
        for (const engine::Ref<BaseUI>& screen : Screens) {
            if (BaseUI* ui = screen.get(); ui && typeid(*ui) == typeid(T)) {
                return static_cast<T*>(ui);
            }
        }
        return nullptr;
    }

protected:
    /// Registers this manager and activates the object of every listed screen.
    void OnCreate() override;

private:
    struct Registration {  // the manager registered in one world
        engine::Ref<UIManager> instance;
    };
    static engine::Ref<UIManager>& Registered(engine::World& world) {
        return world.Local<Registration>().instance;
    }
};

}  // namespace bulwark::ui
