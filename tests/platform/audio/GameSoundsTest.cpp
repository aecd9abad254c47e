// The game's sound wiring: the channels' sounds (content/assets/audio/Game
// Sounds.template.json) and the shipped bullet's (its shot, its strikes, the
// shield's clang in its deflection effect): each plays once, in order, and the
// switches silence them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CombatTestSupport.h"
#include "events/EventTypes.h"
#include "events/GameEvent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Preferences.h"
#include "platform/render/CameraShake.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using bulwark::combat::EnemyController;
using bulwark::events::EnemyKilledData;
using bulwark::events::EnemyKilledGameEvent;
using bulwark::events::FinishLineTouchData;
using bulwark::events::FinishLineTouchGameEvent;
using bulwark::events::GameEvent;
using bulwark::events::RegisterEventTypes;

using namespace engine;
using Strings = std::vector<std::string>;
using combat_test::Json;

namespace {

/// The asset name of each clip played ("assets/audio/Win.asset.json" is "Win").
Strings AssetNames(const RecordingAudioBackend& recording) {
    Strings names;
    for (const std::string& clip : recording.clips()) {
        const size_t slash = clip.rfind('/') + 1;
        names.push_back(clip.substr(slash, clip.size() - slash - std::string(".asset.json").size()));
    }
    return names;
}

class GameSoundsTest : public testing_support::WorldTest {
protected:
    GameSoundsTest() {
        testing_support::UseShippedContent(world());
        RegisterAudioTypes();
        RegisterEventTypes();
        recording_ = &Audio::Install<RecordingAudioBackend>();
        content::LoadSceneJson(world(),
                               R"({"objects": [{"template": "assets/audio/Game Sounds.template.json"}]})");
    }

    template <class Channel = GameEvent>
    Channel& Event(const std::string& name) {
        return world().GetSystem<content::AssetStore>().Load<Channel>("assets/events/" + name +
                                                                      ".asset.json");
    }
    Strings Played() const { return AssetNames(*recording_); }
    /// A short game: play pressed, a pack emptied, the finish line, then a loss and the next level ready.
    void PlayThrough() {
        Event("Play").Invoke();
        StepFrames(1);
        Event<EnemyKilledGameEvent>("Enemy Killed").Invoke(EnemyKilledData{0});
        StepFrames(1);
        Event<FinishLineTouchGameEvent>("Finish Line Touch").Invoke(FinishLineTouchData{true});
        StepFrames(1);
        Event("Level Failed").Invoke();
        StepFrames(1);
        Event("Level Ready").Invoke();
        StepFrames(1);
    }

    RecordingAudioBackend* recording_ = nullptr;
};

TEST_F(GameSoundsTest, EachChannelPlaysItsSoundOnceInOrderAndTheMusicIsUnderTheMenus) {
    StepFrames(1);
    ASSERT_EQ(Played(), (Strings{"Menu Music"}));
    PlayThrough();
    EXPECT_EQ(Played(), (Strings{"Menu Music", "Ambience", "Pack Cleared", "Win", "Fail", "Menu Music"}));
    // The music when play was pressed, the ambience of the fight at the win.
    EXPECT_EQ(recording_->stopped().size(), 2u);
    EXPECT_NE(world().GetSystem<AudioSystem>().musicVoice(), 0u);
}

TEST_F(GameSoundsTest, TheSwitchesSilenceThem) {
    Prefs::SetInt("sound", 0);
    Prefs::SetInt("music", 0);
    StepFrames(1);
    PlayThrough();
    EXPECT_TRUE(Played().empty());

    Prefs::SetInt("music", 1);  // the settings screen turns the music back on
    StepFrames(1);
    EXPECT_EQ(Played(), (Strings{"Menu Music"}));
}

// ------------------------------------------------------------------ with the combat

/// A combat scene on the shipped bullet, its deflection effect, the sounds and the channels: a shield ahead
/// of the muzzle, a pack of one enemy behind it, a main camera with its shake, and the game's sound wiring.
class CombatSoundsTest : public combat_test::CombatTest {
protected:
    CombatSoundsTest() {
        RegisterAudioTypes();
        recording_ = &Audio::Install<RecordingAudioBackend>();
        namespace fs = std::filesystem;
        const fs::path shipped(BULWARK_CONTENT_DIR);
        for (const char* folder : {"audio", "assets/audio", "assets/events", "assets/combat/materials"}) {
            for (const auto& file : fs::directory_iterator(shipped / folder)) {
                Copy(std::string(folder) + "/" + file.path().filename().string());
            }
        }
        Copy("templates/combat/Bullet Explosion.template.json");
        Copy("templates/effects/Kill Burst.template.json");
        Copy("templates/effects/Muzzle Flash.template.json");
        WriteBullet(Json::parse(
            testing_support::ReadFile((shipped / "templates/combat/Bullet.template.json").string())));
        Load(Json::array({Pack("Pack", {0, 0, -2}, Json::array({Enemy("A", {-2, 0, 0})}), 0.1f),
                          Shield("Shield", {0, combat_test::kShotHeight, 3}, 0),
                          {{"name", "Main Camera"},
                           {"tag", "MainCamera"},
                           {"transform", {{"position", Json::array({0, 5, -10})}}},
                           {"components", {{{"type", "Camera"}}, {{"type", "CameraShake"}}}}},
                          {{"template", "assets/audio/Game Sounds.template.json"}}}));
    }

    void Copy(const std::string& relative) {
        Write(relative, testing_support::ReadFile(std::string(BULWARK_CONTENT_DIR) + "/" + relative));
    }
    Strings Played() const { return AssetNames(*recording_); }
    CameraShake& shake() { return Get<CameraShake>("Main Camera"); }

    /// A shot of the pack's enemy that strikes the shield, flies back and kills it; then the finish line, and
    /// a loss.
    void StrikeKillWinLose() {
        StepFrames(1);
        const Ref<SceneObject> bullet(
            &Fire({0, combat_test::kShotHeight, 0}, 0, &Find("Pack/A/Dead Point")).sceneObject());
        ASSERT_TRUE(StepUntil(1.0, [&] { return shake().shaking(); })) << "no strike on the shield";
        ASSERT_TRUE(StepUntil(4.0, [&] { return !bullet; })) << "no kill";
        EXPECT_TRUE(Get<EnemyController>("Pack/A").dead);
        StepSeconds(0.5);  // the emptied pack raises its channel
        store().Load<FinishLineTouchGameEvent>("assets/events/Finish Line Touch.asset.json").Invoke({true});
        StepFrames(1);
        store().Load<GameEvent>("assets/events/Level Failed.asset.json").Invoke();
        StepFrames(1);
    }

    RecordingAudioBackend* recording_ = nullptr;
};

TEST_F(CombatSoundsTest, AShieldStrikeAKillAWinAndALossPlayTheirSoundsOnceEachInOrder) {
    StrikeKillWinLose();
    EXPECT_EQ(Played(), (Strings{"Menu Music", "Enemy Shot", "Shield Deflect", "Enemy Hit", "Pack Cleared",
                                 "Win", "Fail"}));
}

TEST_F(CombatSoundsTest, TheSoundSwitchSilencesThemAndTheViewStillShakes) {
    Prefs::SetInt("sound", 0);
    StrikeKillWinLose();  // it asserts the shake on the strike
    EXPECT_EQ(Played(), (Strings{"Menu Music"}));
}

}  // namespace
