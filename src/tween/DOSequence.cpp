/*
 * Builds one timeline from a list of entries, each of which places a step's tween or a callback.
 * Prepare walks the entries in order and builds steps through PlayDOer, which may lead into
 * another sequence's Prepare with the same default target. Because sequences can nest, loops are
 * caught twice: OnLoaded searches the references and throws, and a flag stops the recursion while
 * building.
 */
#include "tween/DOSequence.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/content/ContentError.h"

#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"

namespace bulwark::tween {

namespace {

std::string NameOf(const DOSequence& s) {
    return s.assetPath().empty() ? std::string("(made in code)") : s.assetPath();
}

/// Whether `from` reaches `goal` through its entries' steps; `chain` collects the sequences on the way.
bool Reaches(const DOSequence& from, const DOSequence& goal, std::vector<const DOSequence*>& chain) {
    if (&from == &goal) {
        return true;
    }
    if (std::find(chain.begin(), chain.end(), &from) != chain.end()) {
        return false;  // a loop that does not pass through `goal` is reported when its own file loads
    }
    // The chain works as a stack holding only the current path: a dead end is popped below, a hit
    // leaves it intact for the message. If A holds B, and B holds C and then D, which holds A, C
    // is popped and the chain ends as B, D, reported as "A -> B -> D -> A".
    chain.push_back(&from);
    for (const DOerSequence& entry : from.DOers) {
        if (auto* inner = dynamic_cast<const DOSequence*>(entry.DOer.Tween.get())) {
            if (Reaches(*inner, goal, chain)) {
                return true;
            }
        }
    }
    chain.pop_back();
    return false;
}

}  // namespace

void DOSequence::OnLoaded() {
    for (size_t i = 0; i < DOers.size(); ++i) {
        auto* inner = dynamic_cast<const DOSequence*>(DOers[i].DOer.Tween.get());
        std::vector<const DOSequence*> chain;
        // The search starts at the entry's step, not at this sequence, which would match itself at
        // once. A sequence that directly holds itself leaves the chain empty and reads "A -> A".
        if (inner && Reaches(*inner, *this, chain)) {
            std::string loop = NameOf(*this);
            for (const DOSequence* s : chain) {
                loop += " -> " + NameOf(*s);
            }
            loop += " -> " + NameOf(*this);
            throw engine::content::ContentError(assetPath(), "/DOers/" + std::to_string(i) + "/DOer/Tween",
                                                "the sequence contains itself (" + loop + ")");
        }
    }
}

engine::TweenPtr PlayDOer(const DOer& doer, engine::Object* defaultTarget) {
    DOBase* step = doer.Tween.get();
    if (!step) {
        engine::Log::Warning("tween entry without a step; skipped");
        return nullptr;
    }
    // Tests given(), not get(): a target that was named but has since gone is passed on as null
    // and does not fall back to the default.
    engine::TweenPtr tween = step->PlayTween(doer.Target.given() ? doer.Target.get() : defaultTarget);
    if (tween) {
        // Copies: the tween may outlive the asset that authored the lists.
        tween->OnStart([list = doer.OnStart] { list.Invoke(); });
        tween->OnComplete([list = doer.OnComplete] { list.Invoke(); });
    }
    return tween;
}

engine::TweenPtr DOSequence::Prepare(engine::Object* component) {
    // Reached when an inner entry leads back here during the loop below. The null result makes
    // that entry a skipped one, and the outer build carries on.
    if (building_) {
        engine::Log::Error("DOSequence " + NameOf(*this) + " contains itself; the inner copy is not built");
        return nullptr;
    }
    building_ = true;
    // Clears the flag on every exit, including an exception from a step's Prepare; a flag left set
    // would make each later play fail.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{building_};

    auto sequence = engine::Tweens::MakeSequence();
    for (const DOerSequence& entry : DOers) {
        switch (entry.DOerType) {
            case tween::DOerType::AppendCallback:
                sequence->AppendCallback([list = entry.callback] { list.Invoke(); });
                break;
            case tween::DOerType::InsertCallback:
                sequence->InsertCallback(entry.insertTime, [list = entry.callback] { list.Invoke(); });
                break;
            case tween::DOerType::Append:
            case tween::DOerType::Join:
            case tween::DOerType::Insert: {
                engine::TweenPtr tween = PlayDOer(entry.DOer, component);
                // A step that built nothing takes no place on the timeline, and the remaining
                // entries are still added.
                if (!tween) {
                    break;
                }
                if (entry.DOerType == tween::DOerType::Append) {
                    sequence->Append(tween);
                } else if (entry.DOerType == tween::DOerType::Join) {
                    sequence->Join(tween);
                } else {
                    sequence->Insert(entry.insertTime, tween);
                }
                break;
            }
            // The kind is stored as a number, so data can carry one outside the enum, such as 7.
            default:
                engine::Log::Warning("DOSequence " + assetPath() + ": entry kind " +
                                     std::to_string(static_cast<int>(entry.DOerType)) +
                                     " is unknown; skipped");
                break;
        }
    }
    // An empty list still returns a sequence, not null.
    return sequence;
}

}  // namespace bulwark::tween
