#pragma once
// The interface during play, beside the rules: the level's name, a bar of the
// enemies still standing in the level being played, the hits taken with a red
// vignette at each one, and at the win the stars earned (for the hits taken
// and the time), popped in one by one. It shows its items only while none of
// the panels in `hiddenWhile` (menu, outcome screens) is on. The level being
// played is the one whose player the game camera follows; a new or restarted
// level starts its tally afresh.

#include <string>
#include <vector>

#include "platform/content/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace bulwark::combat {

class EnemyController;

class CombatHud : public engine::Behaviour {
public:
    /// Stars for a won level: three, one fewer above `kCleanHits` hits, one fewer again above
    /// `kRoughHits`, one fewer when it took longer than `parSeconds`; never fewer than one.
    static constexpr int kCleanHits = 1;
    static constexpr int kRoughHits = 3;
    static int StarsFor(int hitsTaken, double seconds, double parSeconds);

    /// The camera whose follow target is the playing character (authored, required).
    engine::Ref<engine::VirtualCamera> gameCam;
    /// The HUD's items, switched on while playing (authored, required).
    engine::Ref<engine::SceneObject> items;
    /// Panels during which the items are off.
    std::vector<engine::Ref<engine::SceneObject>> hiddenWhile;
    /// The label the level manager writes, copied to `levelLabel`.
    engine::Ref<engine::TextLabel> levelSource;
    engine::Ref<engine::TextLabel> levelLabel;
    /// The bar's fill, sized to the share of enemies still standing, and its full width (interface units).
    engine::Ref<engine::RectTransform> barFill;
    float barWidth = 400.0f;
    engine::Ref<engine::TextLabel> hitsLabel;
    /// A red edge round the screen, flashed at each hit (its group's alpha).
    engine::Ref<engine::InterfaceGroup> vignette;
    float vignetteAlpha = 0.6f;
    float vignetteSeconds = 0.5f;
    /// The win: the panel whose showing starts the stars, the stars in order, and a par time.
    engine::Ref<engine::SceneObject> successPanel;
    std::vector<engine::Ref<engine::Image>> stars;
    float parSeconds = 40.0f;
    float starInterval = 0.35f;
    /// Runs as each earned star pops in (its sound).
    engine::CallbackList<> onStar;

    /// Enemies of the playing level still standing, and all it had.
    int standing() const { return standing_; }
    int total() const { return total_; }

protected:
    void OnFrame() override;

private:
    void CountEnemies(engine::SceneObject* level);
    void UpdateStars(double now);
    std::vector<EnemyController*> enemies_;  // looked up every frame; kept so its storage is reused
    engine::Ref<engine::SceneObject> level_;
    int standing_ = 0;
    int total_ = 0;
    int shownHits_ = 0;
    double levelStart_ = 0.0;  // game time the tally began
    bool playing_ = false;
    double hitAt_ = -100.0;  // unscaled
    bool winShown_ = false;
    double winAt_ = 0.0;  // unscaled
    int earned_ = 0;
    int popped_ = 0;
};

}  // namespace bulwark::combat
