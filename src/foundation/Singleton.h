#pragma once
// Component bases that give a component type one globally reachable instance.
//
// Singleton<T>             found or made on the first Instance() read, under a re-entrant lock; its
//                          objects survive scene loads; none once the world has been asked to quit.
// PersistentSingleton<T>   the first component created registers itself; later ones destroy their
//                          object; survives scene loads.
// NonPersistentSingleton<T> as PersistentSingleton, but its objects belong to their scene.
//
// Every static below exists once per concrete T. None of them outlives its world in effect: the
// instances are Refs, which test none once their world is gone, and quitting is the world's own state.

#include <mutex>
#include <string>

#include "foundation/TypeName.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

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
        if (T* live = _instance.get()) {
            return live;
        }
        engine::World& world = engine::World::Current();
        std::vector<T*> found = world.FindAll<T>();
        if (found.empty()) {
            engine::Log::Info(
                "[<" + name +
                ">] An instance is needed in the scene and no existing instances were found, so a new "
                "instance will be created.");
            engine::SceneObject& object = world.CreateObject(name);
            _instance = &object.AddComponent<T>();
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
            _instance = found.front();
        }
        return _instance.get();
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
    static inline engine::Ref<T> _instance;
    const bool _persistent = true;
};

template <class T>
class PersistentSingleton : public engine::Behaviour {
public:
    /// The registered instance, or none before the first creation step; never creates one.
    static T* Instance() { return instance.get(); }

protected:
    void OnCreate() override {
        Register();
        sceneObject().MarkSurviveSceneLoads();
    }
    /// Registers this component, or destroys this whole object when another one is registered.
    void Register() {
        T* self = static_cast<T*>(this);
        if (!instance) {
            instance = self;
        } else if (instance.get() != self) {
            world().Destroy(sceneObject());
        }
    }

private:
    static inline engine::Ref<T> instance;
};

template <class T>
class NonPersistentSingleton : public PersistentSingleton<T> {
protected:
    void OnCreate() override { this->Register(); }
};
