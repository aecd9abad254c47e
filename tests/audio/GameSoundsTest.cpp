// The game's sound wiring that answers its channels (content/assets/audio/
// Game Sounds.template.json): each raise plays its sound once, in order, and
// the switches silence them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/EventTypes.h"
#include "events/GameEvent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Preferences.h"
#include "support/TestWorld.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

class GameSoundsTest : public testing_support::WorldTest {
protected:
    GameSoundsTest() {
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
    /// The clips played so far, by their asset names.
    Strings Played() const {
        Strings names;
        for (const std::string& clip : recording_->clips()) {
            names.push_back(clip.substr(clip.rfind('/') + 1, clip.size() - clip.rfind('/') - 1 - 11));
        }
        return names;
    }
    /// A short game: play pressed, a pack emptied, the finish line, then a loss and a restart.
    void PlayThrough() {
        Event("Play").Invoke();
        StepFrames(1);
        Event<EnemyKilledGameEvent>("Enemy Killed").Invoke(EnemyKilledData{0});
        StepFrames(1);
        Event<FinishLineTouchGameEvent>("Finish Line Touch").Invoke(FinishLineTouchData{true});
        StepFrames(1);
        Event("Level Failed").Invoke();
        StepFrames(1);
        Event("Restart").Invoke();
        StepFrames(1);
    }

    RecordingAudioBackend* recording_ = nullptr;
};

TEST_F(GameSoundsTest, EachChannelPlaysItsSoundOnceInOrderAndTheMusicIsUnderTheMenus) {
    StepFrames(1);
    ASSERT_EQ(Played(), (Strings{"Menu Music"}));
    PlayThrough();
    EXPECT_EQ(Played(), (Strings{"Menu Music", "Pack Cleared", "Win", "Fail", "Menu Music"}));
    EXPECT_EQ(recording_->stopped().size(), 1u);  // the music, when play was pressed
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

}  // namespace
