#include "Autopilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace app {

namespace {

using engine::PointerEvent;
using engine::PointerEventType;
using engine::Vector2;
using engine::Vector3;

// Frames the character must stand still before a drag starts: aiming works only while it stands.
constexpr int kStillFramesBeforeAiming = 4;
// Movement per frame below which the character counts as standing, world units.
constexpr float kStillDistance = 0.01f;
// The drag: the share of the remaining turn made in one frame, the fastest finger speed (view widths a
// frame, about 11 degrees) and the frames over which it eases in to that speed.
constexpr float kGain = 0.35f;
constexpr float kMaxStepViewWidths = 0.03f;
constexpr int kEaseFrames = 6;
// The finger lifts to grip again before it leaves this band of the view width.
constexpr float kEdgeMargin = 0.06f;
// A drag that has moved this far (view widths) over this many frames without turning the character a
// degree is not reaching the game (the aim is at its limit, or the character is not ready): let go and
// rest a moment.
constexpr float kUnansweredDrag = 0.05f;
constexpr int kUnansweredFrames = 12;
constexpr int kRestFrames = 30;

float WrapDegrees(float angle) {
    float r = std::fmod(angle, 360.0f);
    if (r > 180.0f) {
        r -= 360.0f;
    } else if (r <= -180.0f) {
        r += 360.0f;
    }
    return r;
}

std::string Upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// The button word that `button` shows: its caption, else a word of its object's name ("Play Button").
std::string ButtonWord(const SeenButton& button) {
    const std::string caption = Upper(button.caption);
    const std::string name = Upper(button.name);
    for (const char* word : Autopilot::kButtonWords) {
        if (caption == word) {
            return word;
        }
    }
    if (!caption.empty()) {
        return {};
    }
    for (const char* word : Autopilot::kButtonWords) {
        if (name.find(word) != std::string::npos) {
            return word;
        }
    }
    return {};
}

float GroundDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

Autopilot::Autopilot(AutoplayMode mode, uint32_t seed) : mode_(mode), random_(seed) {}

float Autopilot::AimTolerance(float distance) {
    const float degrees = std::atan2(kAimHalfWidth, std::max(distance, 0.01f)) * 180.0f / 3.14159265358979f;
    return std::clamp(degrees, kMinAimTolerance, kMaxAimTolerance);
}

int Autopilot::Between(int lo, int hi) {
    return lo + static_cast<int>(random_() % static_cast<uint32_t>(hi - lo + 1));
}

const SeenButton* Autopilot::WantedButton(const std::vector<SeenButton>& buttons) {
    for (const SeenButton& b : buttons) {
        if (!ButtonWord(b).empty()) {
            return &b;
        }
    }
    return nullptr;
}

const SeenEnemy* Autopilot::MostThreatening(const std::vector<SeenEnemy>& enemies, const SeenPlayer& player,
                                            uint64_t current, const std::set<uint64_t>& taken) {
    const bool allTaken = std::all_of(enemies.begin(), enemies.end(),
                                      [&](const SeenEnemy& e) { return taken.count(e.id) > 0; });
    const SeenEnemy* nearest = nullptr;
    const SeenEnemy* kept = nullptr;
    for (const SeenEnemy& e : enemies) {
        if (!allTaken && taken.count(e.id)) {
            continue;
        }
        if (!nearest || GroundDistance(e.position, player.position) <
                            GroundDistance(nearest->position, player.position)) {
            nearest = &e;
        }
        if (current != 0 && e.id == current) {
            kept = &e;
        }
    }
    if (kept && GroundDistance(kept->position, player.position) <=
                    GroundDistance(nearest->position, player.position) + kRetargetMargin) {
        return kept;
    }
    return nearest;
}

std::vector<PointerEvent> Autopilot::Decide(const SceneView& view) {
    std::vector<PointerEvent> out;
    if (PressButtons(view, out)) {
        return out;
    }
    if (mode_ == AutoplayMode::Win) {
        Aim(view, out);
    }
    return out;
}

void Autopilot::Press(Vector2 at, std::vector<PointerEvent>& out) {
    finger_ = at;
    fingerDown_ = true;
    out.push_back({PointerEventType::Down, at});
}

void Autopilot::Lift(std::vector<PointerEvent>& out) {
    if (fingerDown_) {
        out.push_back({PointerEventType::Up, finger_});
        fingerDown_ = false;
    }
}

bool Autopilot::PressButtons(const SceneView& view, std::vector<PointerEvent>& out) {
    if (holdFrames_ >= 0) {
        // A press under way: hold it, then lift where it went down.
        if (++holdFrames_ >= holdFor_) {
            Lift(out);
            pressed_.push_back(buttonKey_);
            holdFrames_ = -1;
            cooldown_ = Between(20, 30);
            buttonKey_.clear();
        }
        return true;
    }
    if (cooldown_ > 0) {
        // Give the pressed button's panel time to go away before looking for the next button.
        --cooldown_;
        return true;
    }
    const SeenButton* button = WantedButton(view.buttons);
    if (!button) {
        buttonKey_.clear();
        return false;
    }
    if (fingerDown_) {
        Lift(out);
        return true;
    }
    const std::string key = ButtonWord(*button);
    if (key != buttonKey_) {
        // A new button came up: look at it for a moment before pressing.
        buttonKey_ = key;
        buttonSeen_ = 0;
        buttonPause_ = Between(18, 42);
    }
    if (++buttonSeen_ < buttonPause_) {
        return true;
    }
    Press(button->pixels.center(), out);
    holdFrames_ = 0;
    holdFor_ = Between(3, 6);
    return true;
}

Vector2 Autopilot::GripPoint(const SceneView& view) const {
    const Vector2 size = view.viewSize;
    for (float height : {0.3f, 0.45f, 0.6f, 0.15f}) {
        const Vector2 p{size.x * 0.5f, size.y * height};
        bool onButton = std::any_of(view.buttons.begin(), view.buttons.end(),
                                    [&](const SeenButton& b) { return b.pixels.Contains(p); });
        if (!onButton) {
            return p;
        }
    }
    return {size.x * 0.5f, size.y * 0.3f};
}

void Autopilot::NoteShots(const SceneView& view) {
    std::set<uint64_t> inFlight;
    for (const SeenBullet& bullet : view.bullets) {
        inFlight.insert(bullet.id);
        if (bulletsSeen_.insert(bullet.id).second && onTarget_ && target_ != 0) {
            shotAt_[bullet.id] = target_;
        }
    }
    // Forget the bullets that are gone: their enemies are free to be aimed at again.
    std::erase_if(bulletsSeen_, [&](uint64_t id) { return !inFlight.count(id); });
    std::erase_if(shotAt_, [&](const auto& entry) { return !inFlight.count(entry.first); });
}

void Autopilot::Aim(const SceneView& view, std::vector<PointerEvent>& out) {
    if (!view.player) {
        lastPlayerPosition_.reset();
        stillFrames_ = 0;
        target_ = 0;
        targetName_.clear();
        Lift(out);
        return;
    }
    const SeenPlayer& player = *view.player;
    const bool still =
        lastPlayerPosition_ && GroundDistance(*lastPlayerPosition_, player.position) < kStillDistance;
    stillFrames_ = still ? stillFrames_ + 1 : 0;
    lastPlayerPosition_ = player.position;
    NoteShots(view);
    if (restFrames_ > 0) {
        --restFrames_;
        return;
    }

    std::set<uint64_t> taken;
    for (const auto& [bullet, enemy] : shotAt_) {
        taken.insert(enemy);
    }
    const SeenEnemy* enemy = stillFrames_ >= kStillFramesBeforeAiming
                                 ? MostThreatening(view.enemies, player, target_, taken)
                                 : nullptr;
    onTarget_ = false;
    if (!enemy) {
        target_ = 0;
        targetName_.clear();
        Lift(out);
        return;
    }
    target_ = enemy->id;
    targetName_ = enemy->name;
    const Vector3 to = enemy->position - player.position;
    const float wanted = std::atan2(to.x, to.z) * 180.0f / 3.14159265358979f;
    const float error = WrapDegrees(wanted - player.heading);
    const float width = view.viewSize.x;
    const float tolerance = AimTolerance(GroundDistance(enemy->position, player.position));
    onTarget_ = std::fabs(error) <= tolerance;

    if (!fingerDown_) {
        if (!onTarget_) {
            Press(GripPoint(view), out);
            dragFrames_ = 0;
            checkFrames_ = 0;
            checkMoved_ = 0.0f;
            checkHeading_ = player.heading;
        }
        return;
    }
    ++dragFrames_;
    if (++checkFrames_ >= kUnansweredFrames) {
        const bool unanswered = checkMoved_ >= kUnansweredDrag * width &&
                                std::fabs(WrapDegrees(player.heading - checkHeading_)) < 1.0f;
        checkFrames_ = 0;
        checkMoved_ = 0.0f;
        checkHeading_ = player.heading;
        if (unanswered) {
            Lift(out);
            restFrames_ = kRestFrames;
            return;
        }
    }
    if (onTarget_) {
        return;  // on target: hold the finger still
    }
    const float ease = std::min(1.0f, static_cast<float>(dragFrames_) / kEaseFrames);
    const float maxStep = kMaxStepViewWidths * width * ease;
    const float step = std::clamp(error / kDegreesPerViewWidth * width * kGain, -maxStep, maxStep);
    const float next = finger_.x + step;
    if (next < kEdgeMargin * width || next > (1.0f - kEdgeMargin) * width) {
        Lift(out);  // out of room: grip again in the middle next frame
        return;
    }
    finger_.x = next;
    checkMoved_ += std::fabs(step);
    out.push_back({PointerEventType::Move, finger_});
}

}  // namespace app
