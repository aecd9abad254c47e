#pragma once
// A component that plays named tween entries: automatically when it is created,
// enabled or first started, as each entry says, and on request by name or all
// at once. It remembers the tween it last played under each name.

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "tween/DOSequence.h"

namespace bulwark::tween {

/// When an entry plays by itself (exclusive values).
enum class PlayOptions : int32_t { DontPlay = 0, PlayOnEnabled = 1, PlayOnAwake = 2, PlayOnStart = 3 };

/// Carried for authored data; no behaviour is attached to the values: disabling or destroying the
/// tweener leaves its tweens running.
enum class KillOptions : int32_t {
    Default = 0,
    KillDontComplete = 1,
    KillComplete = 2,
    CompleteWithoutCallbacks = 3,
    CompleteWithCallbacks = 4,
};

/// One entry of a tweener.
struct NamedDOer {
    /// The key of the by-name operations (exact, case-sensitive).
    std::string tweenName;
    DOer tween;
    PlayOptions playOptions = PlayOptions::DontPlay;
    KillOptions killOptions = KillOptions::Default;
};

class DOTweener : public engine::Behaviour {
public:
    /// Kills every recorded tween without completing it, then plays every entry in list order and records
    /// each under its name. A second entry of the same name fails with a duplicate-name error.
    void PlayAll();
    /// Kills the tweens recorded under `tweenNames` without completing them, then plays the first entry of
    /// each name in the given order. A name no entry has is skipped with one warning.
    void PlayNamed(std::initializer_list<std::string> tweenNames) {
        PlayNamed(std::vector<std::string>(tweenNames));
    }
    void PlayNamed(const std::vector<std::string>& tweenNames);
    /// Kills every recorded tween (completing each first when `complete`), then empties the record.
    void KillAll(bool complete = false);
    /// Kills the tweens recorded under `tweenNames` and forgets them; unrecorded names are skipped.
    void KillNamed(bool complete, const std::vector<std::string>& tweenNames);
    /// Completes every recorded tween (a sequence's inner callbacks fire when `withCallbacks`), then empties
    /// the record.
    void CompleteAll(bool withCallbacks = false);
    void CompleteNamed(bool withCallbacks, const std::vector<std::string>& tweenNames);

    /// The tween last played under `name`, or nullptr.
    engine::TweenPtr Played(const std::string& name) const;
    size_t playedCount() const { return playedTweens.size(); }

    /// The entries (authored). Names are expected to be unique; a lookup takes the first match.
    std::vector<NamedDOer> _baseDOers;

protected:
    void OnCreate() override { PlayWith(PlayOptions::PlayOnAwake); }
    void OnEnable() override { PlayWith(PlayOptions::PlayOnEnabled); }
    void OnStart() override { PlayWith(PlayOptions::PlayOnStart); }

private:
    void PlayWith(PlayOptions when);
    void PlayEntry(const NamedDOer& entry, const std::string& name);
    const NamedDOer* Find(const std::string& name) const;

    std::unordered_map<std::string, engine::TweenPtr> playedTweens;
};

}  // namespace bulwark::tween
