#include "tween/DOSequence.h"

#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"

engine::TweenPtr PlayDOer(const DOer& doer) {
    DOBase* step = doer.Tween.get();
    if (!step) {
        engine::Log::Warning("tween entry without a step; skipped");
        return nullptr;
    }
    engine::TweenPtr tween = step->PlayTween(doer.Target.get());
    if (tween) {
        // Copies: the tween may outlive the asset that authored the lists.
        tween->OnStart([list = doer.OnStart] { list.Invoke(); });
        tween->OnComplete([list = doer.OnComplete] { list.Invoke(); });
    }
    return tween;
}

engine::TweenPtr DOSequence::Prepare(engine::Object* /*component*/) {
    if (building_) {
        engine::Log::Error("DOSequence " +
                           (assetPath().empty() ? std::string("(made in code)") : assetPath()) +
                           " contains itself; the inner copy is not built");
        return nullptr;
    }
    building_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{building_};

    auto sequence = engine::Tweens::MakeSequence();
    for (const DOerSequence& entry : DOers) {
        switch (entry.DOerType) {
            case ::DOerType::AppendCallback:
                sequence->AppendCallback([list = entry.callback] { list.Invoke(); });
                break;
            case ::DOerType::InsertCallback:
                sequence->InsertCallback(entry.insertTime, [list = entry.callback] { list.Invoke(); });
                break;
            case ::DOerType::Append:
            case ::DOerType::Join:
            case ::DOerType::Insert: {
                engine::TweenPtr tween = PlayDOer(entry.DOer);
                if (!tween) {
                    break;
                }
                if (entry.DOerType == ::DOerType::Append) {
                    sequence->Append(tween);
                } else if (entry.DOerType == ::DOerType::Join) {
                    sequence->Join(tween);
                } else {
                    sequence->Insert(entry.insertTime, tween);
                }
                break;
            }
            default:
                engine::Log::Warning("DOSequence " + assetPath() + ": entry kind " +
                                     std::to_string(static_cast<int>(entry.DOerType)) +
                                     " is unknown; skipped");
                break;
        }
    }
    return sequence;
}
