#pragma once
// Component bases that give a component type one globally reachable instance.
//
// Singleton<T>             found or made on the first Instance() read, under a re-entrant lock; its
//                          objects survive scene loads; none once the world has been asked to quit.
// PersistentSingleton<T>   the first component created registers itself; later ones destroy their
//                          object; survives scene loads.
// NonPersistentSingleton<T> as PersistentSingleton, but its objects belong to their scene.
//
// Each world keeps its own registration per concrete T (World::Local), so Instance() answers for the
// current world only: two worlds never see each other's instance, and a new world starts with none.
// Quitting is the world's own state too. Only the lookup lock is process-wide.

#include <mutex>
#include <string>

#include "foundation/TypeName.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace bulwark::foundation {

template <class T>
class Singleton : public engine::Behaviour {
public:
    /// The registered instance, looked up or created on first use; none once the current world has been
    /// asked to quit.
    static T* Instance() {
        const std::string name(foundation::TypeName<T>());
        if (engine::World* world = engine::World::CurrentOrNull(); world && world->quitRequested()) {
            engine::Log::Warning("[<" + name +
                                 ">] Instance will not be returned because the application is quitting.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(Lock());
        engine::World& world = engine::World::Current();
        engine::Ref<T>& instance = world.Local<Registration>().instance;
        if (T* live = instance.get()) {
            return live;
        }
        std::vector<T*> found = world.FindAll<T>();
        if (found.empty()) {
            engine::Log::Info(
                "[<" + name +
                ">] An instance is needed in the scene and no existing instances were found, so a new "
                "instance will be created.");
            engine::SceneObject& object = world.CreateObject(name);
            instance = &object.AddComponent<T>();
        } else {
            if (found.size() > 1) {
                engine::Log::Warning(
                    "[<" + name + ">] There should never be more than one Singleton of type " + name +
                    " in the scene, but " + std::to_string(found.size()) +
                    " were found. The first instance found will be used, and all others will be "
                    "destroyed.");
                for (size_t i = 1; i < found.size(); ++i) {
                    world.Destroy(*found[i]);
                }
            }
            instance = found.front();
        }
        return instance.get();
    }

protected:
    Singleton() = default;
    /// Marks the object to survive scene loads; registration happens only in Instance().
    void OnCreate() override {
        if (_persistent) {
            sceneObject().MarkSurviveSceneLoads();
        }
    }

private:
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;
        return lock;
    }
    struct Registration {  // the instance registered in one world
        engine::Ref<T> instance;
    };
    const bool _persistent = true;
};

template <class T>
class PersistentSingleton : public engine::Behaviour {
public:
    /// The current world's registered instance, or none before the first creation step there (or when no
    /// world exists); never creates one.
    static T* Instance() {
        engine::World* world = engine::World::CurrentOrNull();
        return world ? world->Local<Registration>().instance.get() : nullptr;
    }

protected:
    void OnCreate() override {
        Register();
        sceneObject().MarkSurviveSceneLoads();
    }
    /// Registers this component in its world, or destroys this whole object when another one is
    /// registered there.
    void Register() {
        T* self = static_cast<T*>(this);
        engine::Ref<T>& instance = world().Local<Registration>().instance;
        if (!instance) {
            instance = self;
        } else if (instance.get() != self) {
            world().Destroy(sceneObject());
        }
    }

private:
    struct Registration {  // the instance registered in one world
        engine::Ref<T> instance;
    };
};

template <class T>
class NonPersistentSingleton : public PersistentSingleton<T> {
protected:
    void OnCreate() override { this->Register(); }
};

}  // namespace bulwark::foundation
