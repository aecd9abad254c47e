/*
 * Each frame takes the level to be the root object above the camera's follow target and redraws
 * the interface for it. The hits come from the world's CombatTally, which is shared with the code
 * that notes them, so OnFrame clears that record itself when the level changes or play begins.
 * Only after that does it count enemies, update the labels, bar and vignette, and hand over to
 * UpdateStars, which rates the win from the same tally. Fades and pops run on unscaled time, while
 * the time rated against par is game time.
 */
#include "combat/CombatHud.h"

#include <algorithm>
#include <cmath>

#include "combat/CombatTally.h"
#include "combat/EnemyController.h"
#include "platform/core/World.h"

namespace bulwark::combat {

namespace {

constexpr engine::Color kStarOn{1.0f, 0.8f, 0.18f, 1.0f};
constexpr engine::Color kStarOff{0.3f, 0.32f, 0.42f, 0.9f};
constexpr float kPopSeconds = 0.25f;

engine::SceneObject* RootOf(engine::SceneObject* object) {
    return object ? &object->transform().root().sceneObject() : nullptr;
}

// A pop: past full size and back, 0..1 over kPopSeconds.
float PopScale(float t) {
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    // Grows to 1.25 in the first 60 % of the pop, then settles to 1: t = 0.3 gives 0.625, t = 0.6
    // gives 1.25 and t = 0.8 gives 1.125.
    return t < 0.6f ? 1.25f * (t / 0.6f) : 1.25f - 0.25f * ((t - 0.6f) / 0.4f);
}

}  // namespace

int CombatHud::StarsFor(int hitsTaken, double seconds, double parSeconds) {
    int stars = 3;
    if (hitsTaken > kCleanHits) {
        --stars;
    }
    if (hitsTaken > kRoughHits) {
        --stars;
    }
    if (seconds > parSeconds) {
        --stars;
    }
    // All three deductions can fall together: 4 hits in 50 s against a par of 40 s comes to 0 and
    // is raised to 1.
    return std::max(1, stars);
}

void CombatHud::CountEnemies(engine::SceneObject* level) {
    standing_ = 0;
    if (!level) {
        total_ = 0;
        return;
    }
    // The world's list of enemies, not a walk of the whole level's tree.
    int present = 0;
    world().FindAll(enemies_);
    for (const EnemyController* enemy : enemies_) {
        if (RootOf(&enemy->sceneObject()) == level) {
            ++present;
            standing_ += enemy->dead ? 0 : 1;
        }
    }
    // An emptied pack goes a while after its last fall; its members still count as brought down.
    total_ = std::max(total_, present);
}

void CombatHud::OnFrame() {
    engine::World& w = world();
    const double now = w.unscaledTime();
    engine::SceneObject* level = RootOf(gameCam ? gameCam->follow.get() : nullptr);
    CombatTally& tally = CombatTally::Of(w);
    if (level != level_.get()) {
        // A new level, or the same one built again: a fresh tally.
        level_ = engine::Ref<engine::SceneObject>(level);
        total_ = 0;
        // `tally` is a reference, so this clears the world's own record, not a local copy.
        tally = {};
        shownHits_ = 0;
        playing_ = false;
    }
    bool hidden = false;
    for (const auto& panel : hiddenWhile) {
        hidden = hidden || (panel && panel->activeInHierarchy());
    }
    // Starts the tally and the clock on the first frame without a panel. `playing_` then stays set
    // until the level changes, so a panel that opens and closes mid-level does not restart them.
    if (!hidden && !playing_) {
        playing_ = true;
        levelStart_ = w.time();
        tally = {};
        shownHits_ = 0;
    }
    // The two are equal just when the items are in the wrong state, so SetActive runs only on a
    // change.
    if (items && items->activeSelf() == hidden) {
        items->SetActive(!hidden);
    }
    CountEnemies(level);
    if (levelSource && levelLabel && levelLabel->text != levelSource->text) {
        levelLabel->SetText(levelSource->text);
    }
    if (barFill) {
        // An empty level gives 0 rather than a division by zero; 3 of 4 standing gives 0.75, or
        // 300 of a 400-unit bar.
        const float share = total_ > 0 ? static_cast<float>(standing_) / static_cast<float>(total_) : 0.0f;
        barFill->sizeDelta.x = barWidth * share;
    }
    if (tally.hitsTaken != shownHits_) {
        if (tally.hitsTaken > shownHits_) {
            hitAt_ = now;
        }
        shownHits_ = tally.hitsTaken;
        if (hitsLabel) {
            hitsLabel->SetText("HITS " + std::to_string(shownHits_));
        }
    }
    if (vignette) {
        // Halfway through a 0.5 s fade the alpha is 0.6 * 0.5 = 0.3. `hitAt_` starts far in the
        // past, so nothing flashes before the first hit.
        const float t = static_cast<float>(now - hitAt_) / vignetteSeconds;
        vignette->alpha = t >= 1.0f ? 0.0f : vignetteAlpha * (1.0f - t);
    }
    UpdateStars(now);
}

void CombatHud::UpdateStars(double now) {
    const bool won = successPanel && successPanel->activeInHierarchy();
    if (!won) {
        winShown_ = false;
        return;
    }
    // The rating is fixed on the first frame of the win, so later time or hits cannot change it.
    if (!winShown_) {
        winShown_ = true;
        winAt_ = now;
        earned_ = StarsFor(CombatTally::Of(world()).hitsTaken, world().time() - levelStart_, parSeconds);
        popped_ = 0;
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        engine::Image* star = stars[i].get();
        if (!star) {
            continue;
        }
        const bool earned = static_cast<int>(i) < earned_;
        star->SetColor(earned ? kStarOn : kStarOff);
        // Star i starts `starInterval` * (i + 1) after the win: at 0.35 s the third begins at 1.05
        // s. Before that t is negative and the star has zero size.
        const float t =
            static_cast<float>(now - winAt_ - starInterval * static_cast<float>(i + 1)) / kPopSeconds;
        const float s = earned ? PopScale(t) : (t > 0.0f ? 1.0f : 0.0f);
        star->transform().SetLocalScale({s, s, 1.0f});
        // `popped_` is one past the last star announced, so `onStar` runs once for each earned
        // star; unearned ones appear grey at full size, without a call.
        if (earned && t > 0.0f && static_cast<int>(i) >= popped_) {
            popped_ = static_cast<int>(i) + 1;
            onStar.Invoke();
        }
    }
}

}  // namespace bulwark::combat
