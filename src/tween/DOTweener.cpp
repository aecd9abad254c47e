/*
 * Plays the authored entries and records each resulting tween under its name in playedTweens,
 * which the kill, complete and lookup calls share. Playing first kills what is recorded under the
 * names concerned, because PlayEntry refuses a name that is still recorded. Killing and completing
 * take a tween out of the record before acting on it. The automatic starts run through PlayWith
 * into PlayNamed.
 */
#include "tween/DOTweener.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace bulwark::tween {

void DOTweener::PlayEntry(const NamedDOer& entry, const std::string& name) {
    engine::TweenPtr tween = PlayDOer(entry.tween);
    // An entry that yields no tween leaves no record, so Played returns nullptr for its name.
    if (!tween) {
        return;
    }
    // emplace does not overwrite. If entries A, B, A each yield a tween, PlayAll records A and B,
    // then throws at the third and plays nothing after it.
    if (!playedTweens.emplace(name, tween).second) {
        throw std::runtime_error("DOTweener on " + sceneObject().name() + ": the name \"" + name +
                                 "\" is already recorded in this call");
    }
}

const NamedDOer* DOTweener::Find(const std::string& name) const {
    for (const NamedDOer& e : _baseDOers) {
        if (e.tweenName == name) {
            return &e;
        }
    }
    return nullptr;
}

void DOTweener::PlayAll() {
    KillAll(false);
    for (const NamedDOer& e : _baseDOers) {
        PlayEntry(e, e.tweenName);
    }
}

void DOTweener::PlayNamed(const std::vector<std::string>& tweenNames) {
    KillNamed(false, tweenNames);
    for (const std::string& name : tweenNames) {
        const NamedDOer* e = Find(name);
        if (!e) {
            engine::Log::Warning("DOTweener on " + sceneObject().name() + ": no entry named \"" + name +
                                 "\"; skipped");
            continue;
        }
        PlayEntry(*e, name);
    }
}

void DOTweener::KillAll(bool complete) {
    // The record is emptied first, so a callback that plays or kills on this tweener during the
    // loop changes the member map and not the one being iterated. The clear is needed because a
    // moved-from map has unspecified contents.
    auto played = std::move(playedTweens);
    playedTweens.clear();
    for (auto& [name, tween] : played) {
        tween->Kill(complete);
    }
}

void DOTweener::KillNamed(bool complete, const std::vector<std::string>& tweenNames) {
    for (const std::string& name : tweenNames) {
        auto it = playedTweens.find(name);
        if (it != playedTweens.end()) {
            // This copy keeps the tween alive after erase destroys the map's pointer.
            engine::TweenPtr tween = it->second;
            playedTweens.erase(it);
            tween->Kill(complete);
        }
    }
}

void DOTweener::CompleteAll(bool withCallbacks) {
    auto played = std::move(playedTweens);
    playedTweens.clear();
    for (auto& [name, tween] : played) {
        tween->Complete(withCallbacks);
    }
}

void DOTweener::CompleteNamed(bool withCallbacks, const std::vector<std::string>& tweenNames) {
    for (const std::string& name : tweenNames) {
        auto it = playedTweens.find(name);
        if (it != playedTweens.end()) {
            engine::TweenPtr tween = it->second;
            playedTweens.erase(it);
            tween->Complete(withCallbacks);
        }
    }
}

engine::TweenPtr DOTweener::Played(const std::string& name) const {
    auto it = playedTweens.find(name);
    return it == playedTweens.end() ? nullptr : it->second;
}

void DOTweener::PlayWith(PlayOptions when) {
    for (const NamedDOer& e : _baseDOers) {
        if (e.playOptions == when) {
            // Going through PlayNamed lets a repeated enable replace the earlier tween instead of
            // failing on its name.
            PlayNamed({e.tweenName});
        }
    }
}

}  // namespace bulwark::tween
