#pragma once
// The components of one type that are enabled on active objects of a world, for the presentation that
// watches them every frame (the danger view, the tells, the HUD, the aim marker) without a search of the
// world: a member joins in its OnEnable and leaves in its OnDisable, which also runs when its object is
// switched off or destroyed. Kept per world (World::Local), so two worlds never see each other's members.
//
// The list is not to change while it is walked: a walk that may run callbacks (content calls, which can
// switch objects off) gathers first and calls afterwards.

#include <algorithm>
#include <vector>

#include "platform/core/World.h"

namespace bulwark::combat {

template <class T>
class Roster {
public:
    /// The members of `world`, in the order they were enabled.
    static const std::vector<T*>& Of(engine::World& world) { return world.Local<Members>().list; }

    static void Join(T& member) { member.world().template Local<Members>().list.push_back(&member); }
    static void Leave(T& member) {
        std::vector<T*>& list = member.world().template Local<Members>().list;
        if (auto it = std::find(list.begin(), list.end(), &member); it != list.end()) {
            list.erase(it);
        }
    }

private:
    struct Members {  // the world's value of Of()
        std::vector<T*> list;
    };
};

}  // namespace bulwark::combat
