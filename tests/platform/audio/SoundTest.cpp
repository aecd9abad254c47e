// The sound components on the recording back end: what plays, once and in
// order, for callback lists and channels; one-shots, loops and their objects;
// the music; the switches; distance fall-off; pitch variation.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "events/EventTypes.h"
#include "events/GameEventListener.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Sound.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Preferences.h"

using bulwark::events::GameEvent;
using bulwark::events::RegisterEventTypes;

using namespace engine;
using audio_test::AudioTest;
using Strings = std::vector<std::string>;

namespace {

// Adds the event types to the audio fixture, so scene JSON can name GameEvent and
// GameEventListener. The tests drive components and then read what the recording back end noted.
// Literal voice ids count the plays from 1 in the order they start, so a play added early in a
// test shifts the ids checked after it.
class SoundTest : public AudioTest {
protected:
    SoundTest() { RegisterEventTypes(); }

    // The clip may be null, for a Sound that is only given one-shots or that tests the empty Play.
    // The position is set before the component is added; a sound left at the default place sits at
    // the origin.
    Sound& AddSound(const std::string& name, AudioClip* clip, Vector3 at = {}) {
        SceneObject& object = world().CreateObject(name);
        object.transform().SetPosition(at);
        Sound& sound = object.AddComponent<Sound>();
        sound.clip = clip;
        return sound;
    }
};

TEST_F(SoundTest, SoundsWiredToChannelsPlayOncePerRaiseInOrder) {
    MakeClip("Deflect");
    MakeClip("Win");
    Write("assets/events/Struck.asset.json", R"({"type": "GameEvent"})");
    Write("assets/events/Won.asset.json", R"({"type": "GameEvent"})");
    // Two ways to wire a sound: Shield's listener calls Play, which uses the component's own clip,
    // while Jingles has a Sound without a clip and hands one to PlayOneShot as the callback's
    // argument.
    content::LoadSceneJson(world(), R"({"objects": [
        {"name": "Shield", "components": [
            {"type": "Sound", "clip": {"asset": "assets/audio/Deflect.asset.json"}},
            {"type": "GameEventListener", "_event": {"asset": "assets/events/Struck.asset.json"},
             "Response": [{"target": {"ref": "Shield", "component": "Sound"}, "call": "Play"}]}]},
        {"name": "Jingles", "components": [
            {"type": "Sound"},
            {"type": "GameEventListener", "_event": {"asset": "assets/events/Won.asset.json"},
             "Response": [{"target": {"ref": "Jingles", "component": "Sound"}, "call": "PlayOneShot",
                           "arg": {"asset": "assets/audio/Win.asset.json"}}]}]}]})");
    // Loaded by the same paths the scene names, so raising these channels reaches the listeners
    // the scene has just created.
    auto& struck = store().Load<GameEvent>("assets/events/Struck.asset.json");
    auto& won = store().Load<GameEvent>("assets/events/Won.asset.json");
    StepFrames(1);
    EXPECT_TRUE(Played().empty());  // nothing plays on its own

    struck.Invoke();
    won.Invoke();
    StepFrames(2);
    struck.Invoke();
    StepFrames(1);
    EXPECT_EQ(Played(), (Strings{"Deflect", "Win", "Deflect"}));
    // One step came before the first raise and two more before the second strike, so the stamps
    // are 1 and 1 + 2 = 3. A play put off to the next step would be stamped later.
    EXPECT_EQ(recording().played()[0].frame, 1u);
    EXPECT_EQ(recording().played()[2].frame, 3u);
}

TEST_F(SoundTest, PlayRestartsItsVoiceWhileOneShotsPlayOverIt) {
    Sound& sound = AddSound("Speaker", &MakeClip("Hum"));
    AudioClip& knock = MakeClip("Knock", 0.1);
    sound.loop = true;
    sound.Play();
    sound.PlayOneShot(&knock);
    sound.PlayOneShot(&knock);
    ASSERT_EQ(Played(), (Strings{"Hum", "Knock", "Knock"}));
    EXPECT_TRUE(recording().played()[0].loop);
    EXPECT_FALSE(recording().played()[1].loop);  // a one-shot never loops
    // The looping hum and both knocks: a second one-shot of the same clip overlaps the first
    // instead of replacing it.
    EXPECT_EQ(audio().voiceCount(), 3u);

    sound.Play();  // the hum starts again; the knocks go on
    // Only the component's own voice, id 1, is cut by the restart; the knocks keep ids 2 and 3.
    // The Stop below goes further and ends the one-shots as well, which takes the count to zero.
    EXPECT_EQ(recording().stopped(), (std::vector<VoiceId>{1}));
    EXPECT_TRUE(sound.isPlaying());
    sound.Stop();
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_EQ(audio().voiceCount(), 0u);

    testing_support::LogCapture log;
    sound.PlayOneShot(nullptr);
    sound.clip = nullptr;
    sound.Play();
    sound.Play();
    // Three calls give two warnings: one for the null one-shot and one for the two empty Plays
    // together. None of them reaches the back end, so the list stays at Hum, Knock, Knock, Hum.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // the empty Play warns once
    EXPECT_EQ(Played().size(), 4u);
}

// Checks that a Sound's record of its one-shots stays right when most of them have already ended:
// 200 short shots finish by themselves while five long echoes must still be found by Stop.
TEST_F(SoundTest, StopEndsEveryOneShotStillPlayingAfterManyCameAndWent) {
    Sound& gun = AddSound("Gun", nullptr);
    AudioClip& shot = MakeClip("Shot", 0.1);
    // Ten seconds outlasts the whole loop, which takes 5 x 0.2 = 1 second, so even the first echo
    // is still sounding when Stop is called.
    AudioClip& echo = MakeClip("Echo", 10.0);
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 40; ++i) {
            gun.PlayOneShot(&shot);
        }
        StepSeconds(0.2);  // the shots end
        gun.PlayOneShot(&echo);
    }
    EXPECT_EQ(audio().voiceCount(), 5u) << "the five echoes";
    gun.Stop();
    EXPECT_EQ(audio().voiceCount(), 0u);
    EXPECT_EQ(recording().stopped().size(), 5u) << "each echo stopped once; the ended shots not again";
}

// A loop has no end of its own, so it must stop with its object or it would sound for ever. A
// single play is left to run out without its object.
TEST_F(SoundTest, ALoopEndsWithItsObjectAndASinglePlayRunsToItsEnd) {
    Sound& hum = AddSound("Hum", &MakeClip("Hum"));
    hum.loop = true;
    Sound& strike = AddSound("Bullet", &MakeClip("Strike", 0.25));
    hum.Play();
    strike.Play();
    StepFrames(1);
    world().Destroy(hum.sceneObject());
    world().Destroy(strike.sceneObject());  // a bullet gone on impact: its strike is still heard
    StepFrames(1);
    EXPECT_FALSE(recording().IsSounding(1));
    EXPECT_TRUE(recording().IsSounding(2));
    // The strike lasts 0.25 seconds and has already had two frames, so this step takes it past its
    // end.
    StepSeconds(0.25);
    EXPECT_FALSE(recording().IsSounding(2));
    EXPECT_EQ(recording().stopped(), (std::vector<VoiceId>{1}));  // the strike ended by itself
    EXPECT_EQ(audio().voiceCount(), 0u);
}

// No frame is stepped here, so pausing and resuming must take effect inside SetActive and
// SetEnabled themselves. The two entries at the end are the first Play and the return of the
// object; a third would mean that Stop had not cleared the wish to play.
TEST_F(SoundTest, ALoopPausedWithItsObjectStartsAgainWithIt) {
    Sound& hum = AddSound("Hum", &MakeClip("Hum"));
    hum.loop = true;
    hum.Play();
    hum.sceneObject().SetActive(false);
    EXPECT_FALSE(hum.isPlaying());
    hum.sceneObject().SetActive(true);
    EXPECT_TRUE(hum.isPlaying());
    hum.Stop();
    hum.SetEnabled(false);
    hum.SetEnabled(true);  // stopped before: stays stopped
    EXPECT_FALSE(hum.isPlaying());
    EXPECT_EQ(Played(), (Strings{"Hum", "Hum"}));
}

TEST_F(SoundTest, PlayOnStartPlaysOnceWhenTheComponentStarts) {
    MakeClip("Ambience");
    content::LoadSceneJson(world(), R"({"objects": [{"name": "Wind", "components": [
        {"type": "Sound", "clip": {"asset": "assets/audio/Ambience.asset.json"}, "playOnStart": true,
         "loop": true, "volume": 0.5}]}]})");
    EXPECT_TRUE(Played().empty());
    StepFrames(3);
    ASSERT_EQ(Played(), (Strings{"Ambience"}));
    // The component's volume alone sets this gain, since the clip is left at full volume and the
    // sound is not placed.
    EXPECT_FLOAT_EQ(recording().played()[0].gain, 0.5f);
}

// ------------------------------------------------------------------ switches

constexpr int kNeverStored = -1000;

// One row of the switch table: what is stored under the two preference keys, and what should then
// be heard.
struct SwitchCase {
    const char* name;
    int sound;  // kNeverStored, or the stored value
    int music;
    bool effectsHeard;
    bool musicHeard;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the struct's bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class SwitchTest : public SoundTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, SilencesWhatItSwitchesOff) {
    const SwitchCase& c = GetParam();
    // The marker itself must not be stored: any stored value other than 1 reads as off, so writing
    // -1000 would test the wrong thing. The key stays absent to show that the default is on.
    if (c.sound != kNeverStored) {
        Prefs::SetInt("sound", c.sound);
    }
    if (c.music != kNeverStored) {
        Prefs::SetInt("music", c.music);
    }
    Sound& sound = AddSound("Speaker", &MakeClip("Tap"));
    SceneObject& jukebox = world().CreateObject("Music");
    auto& music = jukebox.AddComponent<MusicPlayer>();
    music.clip = &MakeClip("Theme", 4.0);
    StepFrames(1);  // the music starts with its player
    sound.Play();
    sound.PlayOneShot(sound.clip.get());
    StepFrames(1);
    // The theme comes first because the player started it in the frame before the taps. Both taps
    // hang on the one sound switch, whether made by Play or by PlayOneShot.
    Strings expected;
    if (c.musicHeard) {
        expected.push_back("Theme");
    }
    if (c.effectsHeard) {
        expected.insert(expected.end(), {"Tap", "Tap"});
    }
    EXPECT_EQ(Played(), expected);
    EXPECT_EQ(audio().SoundEnabled(), c.effectsHeard);
    EXPECT_EQ(audio().MusicEnabled(), c.musicHeard);
}

// Only a stored 1 means on, so 2 and -7 both silence. The lambda makes each name part of the
// test's name, so names must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Preferences, SwitchTest,
                         ::testing::Values(SwitchCase{"NeverStored", kNeverStored, kNeverStored, true, true},
                                           SwitchCase{"BothOn", 1, 1, true, true},
                                           SwitchCase{"SoundOff", 0, 1, false, true},
                                           SwitchCase{"MusicOff", 1, 0, true, false},
                                           SwitchCase{"BothOff", 0, 0, false, false},
                                           SwitchCase{"OtherValuesAreOff", 2, -7, false, false}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST_F(SoundTest, SwitchingOffStopsWhatPlaysAndSwitchingOnResumesTheLoops) {
    Sound& hum = AddSound("Hum", &MakeClip("Hum"));
    hum.loop = true;
    Sound& crash = AddSound("Crash", &MakeClip("Crash", 2.0));
    auto& music = world().CreateObject("Music").AddComponent<MusicPlayer>();
    music.clip = &MakeClip("Theme", 4.0);
    // With the automatic start off, the explicit calls below fix the order and so the ids: theme
    // 1, hum 2, crash 3.
    music.playOnStart = false;
    music.Play();
    hum.Play();
    crash.Play();
    StepFrames(1);
    ASSERT_EQ(Played(), (Strings{"Theme", "Hum", "Crash"}));

    Prefs::SetInt("sound", 0);
    StepFrames(1);
    EXPECT_EQ(recording().stopped(), (std::vector<VoiceId>{2, 3}));
    EXPECT_TRUE(hum.isPlaying());     // waiting for the switch
    EXPECT_FALSE(crash.isPlaying());  // a single play switched off is over
    EXPECT_TRUE(recording().IsSounding(1));

    Prefs::SetInt("music", 0);
    StepFrames(1);
    EXPECT_FALSE(recording().IsSounding(1));
    EXPECT_TRUE(music.isPlaying());

    Prefs::SetInt("sound", 1);
    Prefs::DeleteKey("music");  // never stored counts as on
    StepFrames(1);
    // The theme and the hum are played afresh, the crash is not: a loop remembers that it should
    // be playing, a single play does not.
    EXPECT_EQ(Played(), (Strings{"Theme", "Hum", "Crash", "Theme", "Hum"}));
    // The resumed loops sound under the ids they had before, so an id held by a component stays
    // good across a switch.
    EXPECT_TRUE(recording().IsSounding(1) && recording().IsSounding(2));
}

TEST_F(SoundTest, OneMusicPlaysAndPlayingItAgainDoesNotRestartIt) {
    AudioClip& theme = MakeClip("Theme", 4.0);
    auto& menu = world().CreateObject("Menu Music").AddComponent<MusicPlayer>();
    menu.clip = &theme;
    StepFrames(1);
    menu.Play();  // a menu that shows again
    StepFrames(1);
    ASSERT_EQ(Played(), (Strings{"Theme"}));
    EXPECT_EQ(recording().played()[0].bus, AudioBus::Music);
    EXPECT_FLOAT_EQ(recording().played()[0].gain, 0.4f);  // quiet by default
    // Longer than the four-second theme, so a clip that did not loop would have ended by now.
    StepSeconds(5.0);
    EXPECT_TRUE(menu.isPlaying());  // music loops

    auto& same = world().CreateObject("Same Music").AddComponent<MusicPlayer>();
    same.clip = &theme;
    same.volume = 0.2f;
    StepFrames(1);
    // A player with the clip already playing takes over the running voice: id 1 goes on and only
    // its gain moves to the new player's volume.
    EXPECT_EQ(Played().size(), 1u);  // taken over, not restarted
    EXPECT_FLOAT_EQ(recording().GainOf(1), 0.2f);

    auto& other = world().CreateObject("Other Music").AddComponent<MusicPlayer>();
    other.clip = &MakeClip("Battle", 4.0);
    StepFrames(1);
    EXPECT_EQ(Played(), (Strings{"Theme", "Battle"}));
    EXPECT_FALSE(recording().IsSounding(1));
    // The music now belongs to another player, and only the player that holds it may end it.
    // Destroying that holder below does end it, and a voice id of 0 means no music.
    menu.Stop();  // no longer its music: changes nothing
    EXPECT_TRUE(other.isPlaying());
    world().Destroy(other.sceneObject());
    StepFrames(1);
    EXPECT_EQ(audio().musicVoice(), 0u);
}

TEST_F(SoundTest, ADeviceOpenedLaterPlaysTheMusicAlreadyStartedButNotTheOneShots) {
    auto& menu = world().CreateObject("Menu Music").AddComponent<MusicPlayer>();
    menu.clip = &MakeClip("Theme", 4.0);
    // Two seconds long, so the click is still sounding when the back end is replaced; its absence
    // afterwards means it was dropped, not that it had run out.
    AudioClip& click = MakeClip("Click", 2.0);
    Sound& button = AddSound("Button", &click);
    StepFrames(1);
    button.PlayOneShot(&click);
    ASSERT_EQ(Played(), (Strings{"Theme", "Click"}));
    const VoiceId music = audio().musicVoice();

    ASSERT_TRUE(recording().IsSounding(music));

    // The window's first frames go out before the audio device is open. (Installing frees the old back
    // end: only the new one is looked at from here on.)
    auto& device = Audio::Install<RecordingAudioBackend>();
    EXPECT_FALSE(device.IsSounding(music));  // started at the next draw, not at once
    StepFrames(1);
    ASSERT_EQ(device.played().size(), 1u);  // the music, not the click that was half played
    EXPECT_EQ(device.played()[0].bus, AudioBus::Music);
    EXPECT_TRUE(device.IsSounding(music));
    // The id outlives the change of back end, so the player still holds its music and a repeated
    // Play finds it running.
    EXPECT_EQ(audio().musicVoice(), music);
    EXPECT_TRUE(menu.isPlaying());
    menu.Play();  // showing the menu again still does not restart it
    StepFrames(1);
    EXPECT_EQ(device.played().size(), 1u);
}

TEST_F(SoundTest, AudioSettingsSwitchesAndShowsTheSwitches) {
    SceneObject& panel = world().CreateObject("Settings");
    auto& settings = panel.AddComponent<AudioSettings>();
    struct Shown : Behaviour {
        Strings lines;
        void Note(std::string line) { lines.push_back(std::move(line)); }
    };
    auto& shown = panel.AddComponent<Shown>();
    // Callbacks name their operation by string, so Note is registered before the lists below refer
    // to it.
    content::Types().Component<Shown>("ShownForAudioTest").Operation("Note", &Shown::Note);
    settings.onSoundOn.Add(shown, "Note", std::string("sound on"));
    settings.onSoundOff.Add(shown, "Note", std::string("sound off"));
    settings.onMusicOn.Add(shown, "Note", std::string("music on"));
    settings.onMusicOff.Add(shown, "Note", std::string("music off"));
    StepFrames(1);
    // The first frame reports the state as it stands, though nothing has changed: both switches
    // are on because neither was ever stored.
    EXPECT_EQ(shown.lines, (Strings{"sound on", "music on"}));

    // As a settings screen's buttons call them.
    CallbackList<> buttons;
    buttons.Add(settings, "ToggleSound");
    buttons.Add(settings, "ToggleMusic");
    buttons.Invoke();
    // The fallback of -1 tells a stored 0 from a missing key, so this proves that the toggle wrote
    // the preference.
    EXPECT_EQ(Prefs::GetInt("sound", -1), 0);
    EXPECT_EQ(Prefs::GetInt("music", -1), 0);
    buttons.Invoke();
    CallbackList<> setOff;
    setOff.Add(settings, "SetMusicEnabled", false);
    setOff.Invoke();
    StepFrames(1);
    Prefs::SetInt("sound", 3);  // changed elsewhere: shown on the next frame
    StepFrames(1);
    // After the first pair, one press of both buttons gives the two offs and the next the two ons,
    // with no frame between them, so a toggle is not merely noticed by a check once a frame.
    // SetMusicEnabled adds "music off", and the stored 3, not being 1, adds "sound off".
    EXPECT_EQ(shown.lines, (Strings{"sound on", "music on", "sound off", "music off", "sound on", "music on",
                                    "music off", "sound off"}));
    EXPECT_FALSE(settings.soundEnabled());
}

// ------------------------------------------------------------------ placement

TEST(DistanceGainTest, FullNearFadingLinearlySilentFar) {
    struct Case {
        float distance, min, max, gain;
    };
    // Between the bounds the gain is (max - distance) / (max - min): at 6 in 2..10 it is 4 / 8 =
    // 0.5, at 9 it is 1 / 8 = 0.125. With equal bounds there is no slope to divide by, and the
    // gain drops straight from 1 to 0.
    for (Case c : {Case{0, 2, 10, 1}, Case{2, 2, 10, 1}, Case{6, 2, 10, 0.5f}, Case{9, 2, 10, 0.125f},
                   Case{10, 2, 10, 0}, Case{50, 2, 10, 0}, Case{3, 4, 4, 1}, Case{5, 4, 4, 0}}) {
        EXPECT_FLOAT_EQ(DistanceGain(c.distance, c.min, c.max), c.gain)
            << c.distance << " in " << c.min << ".." << c.max;
    }
}

TEST_F(SoundTest, PlacedSoundsFadeWithDistanceFromTheListenerAndSitToItsSide) {
    SceneObject& ear = world().CreateObject("Ear");
    ear.AddComponent<SoundListener>();
    ear.transform().SetPosition({0, 0, -10});  // looking along +z: +x is to its right
    AudioClip& clip = MakeClip("Bang");
    clip.volume = 0.8f;
    struct Case {
        Vector3 at;
        float gain;
        float pan;
    };
    // The ear is at z = -10, so z = 11 is 21 away: (40 - 21) / (40 - 2) = 0.5, times the clip's
    // 0.8, gives 0.4. A sound fully to one side pans to 0.7, not 1. The last is 50 away, past the
    // maximum: silent, yet still recorded as a play.
    for (Case c : {Case{{0, 0, -9}, 0.8f, 0.0f}, Case{{0, 0, 11}, 0.4f, 0.0f}, Case{{21, 0, -10}, 0.4f, 0.7f},
                   Case{{-21, 0, -10}, 0.4f, -0.7f}, Case{{0, 0, 40}, 0.0f, 0.0f}}) {
        Sound& sound = AddSound("Bang", &clip, c.at);
        sound.spatial = true;
        sound.minDistance = 2;
        sound.maxDistance = 40;
        sound.Play();
        const auto& played = recording().played().back();
        EXPECT_NEAR(played.gain, c.gain, 1e-4f) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(played.pan, c.pan, 1e-4f) << c.at.x << "," << c.at.z;
    }
    Sound& flat = AddSound("Flat", &clip, {0, 0, 500});
    flat.Play();  // 2D: neither distance nor side
    EXPECT_FLOAT_EQ(recording().played().back().gain, 0.8f);
}

TEST_F(SoundTest, APlacedLoopFollowsItsObjectAndTheMainCameraHearsWithoutAListener) {
    SceneObject& camera = world().CreateObject("Camera");
    camera.SetTag("MainCamera");
    Sound& engineHum = AddSound("Truck", &MakeClip("Engine"), {0, 0, 1});
    engineHum.spatial = true;
    engineHum.loop = true;
    engineHum.minDistance = 1;
    engineHum.maxDistance = 11;
    engineHum.Play();
    // Play works out the gain at once, without a frame; at distance 1, the minimum, it is full.
    // Later moves reach the sounding voice only through the steps below.
    EXPECT_FLOAT_EQ(recording().GainOf(1), 1.0f);
    engineHum.transform().SetPosition({0, 0, 6});
    StepFrames(1);
    // Six away in 1..11: (11 - 6) / 10 = 0.5.
    EXPECT_NEAR(recording().GainOf(1), 0.5f, 1e-4f);
    camera.transform().SetPosition({0, 0, 6});
    StepFrames(1);
    EXPECT_NEAR(recording().GainOf(1), 1.0f, 1e-4f);
    camera.SetTag("Untagged");
    // Far beyond the maximum of 11 from the camera, so a full gain here can only mean that the
    // untagged camera no longer hears.
    engineHum.transform().SetPosition({0, 0, 60});
    StepFrames(1);
    EXPECT_NEAR(recording().GainOf(1), 1.0f, 1e-4f);  // no ear at all: heard as 2D
}

// ------------------------------------------------------------------ pitch

TEST_F(SoundTest, PitchVariesFromTheAudioLayersOwnGenerator) {
    // The third argument is the pitch variation: 0.2 allows pitches from 0.8 to 1.2, the range
    // checked below.
    AudioClip& shot = MakeClip("Shot", 0.1, 0.2f);
    Sound& gun = AddSound("Gun", &shot);
    const uint64_t sharedDraws = Random::DrawCount();
    for (int i = 0; i < 40; ++i) {
        gun.PlayOneShot(&shot);
    }
    EXPECT_EQ(Random::DrawCount(), sharedDraws);  // the game's generator is untouched
    // The pitches are copied out because the restart and the new back end below replace what they
    // were read from.
    std::vector<float> pitches;
    for (const auto& p : recording().played()) {
        EXPECT_GE(p.pitch, 0.8f);
        EXPECT_LE(p.pitch, 1.2f);
        pitches.push_back(p.pitch);
    }
    // Forty equal pitches would pass the range check too; this shows that they really vary.
    EXPECT_NE(*std::min_element(pitches.begin(), pitches.end()),
              *std::max_element(pitches.begin(), pitches.end()));

    // Another world makes the same plays with the same pitches.
    RestartWorld();
    auto& again = Audio::Install<RecordingAudioBackend>();
    AudioClip& shot2 = MakeClip("Shot", 0.1, 0.2f);
    Sound& gun2 = AddSound("Gun", &shot2);
    for (int i = 0; i < 40; ++i) {
        gun2.PlayOneShot(&shot2);
    }
    ASSERT_EQ(again.played().size(), pitches.size());
    for (size_t i = 0; i < pitches.size(); ++i) {
        // Compared exactly and place by place: the generator must start from the same state in
        // each world and be drawn from in the same order.
        EXPECT_EQ(again.played()[i].pitch, pitches[i]);
    }
}

}  // namespace
