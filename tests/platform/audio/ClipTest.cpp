// Audio clips as authors write them: decoded when they load, one error line at
// the "file" field for a file that is missing or cannot be decoded, and the
// game's own clips under content/.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Sound.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentLoader.h"
#include "support/ShippedContent.h"

using namespace engine;
using audio_test::AudioTest;
using audio_test::WavBytes;

namespace {

// Loads audio clip assets from JSON and checks both the decoded sound and the errors for clips
// that cannot be used. Each row of the BadClip table goes through one parameterised test, which
// writes the row's sound bytes and asset, loads the asset and compares the caught ContentError
// with the row. The ClipTest cases decode generated WAVs and load scenes whose components lack a
// usable clip. The last test builds its own world over the shipped content and holds each clip
// there to a rate, a channel count and a length range.
struct BadClip {
    std::string name;
    std::string json;
    std::string soundFile;   // written to audio/ under the content folder when not empty
    std::string soundBytes;  // its bytes
    std::string location;
    std::string problem;  // a fragment of the error line
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadClip's namespace.
// Without it a failing case would be printed as a dump of the object's bytes.
void PrintTo(const BadClip& c, std::ostream* os) {
    *os << c.name;
}

class BadClipTest : public AudioTest, public ::testing::WithParamInterface<BadClip> {};

TEST_P(BadClipTest, IsOneErrorLineAtItsField) {
    const BadClip& c = GetParam();
    // MissingFile leaves soundFile empty, so nothing is written and the path in its JSON leads
    // nowhere.
    if (!c.soundFile.empty()) {
        Write("audio/" + c.soundFile, c.soundBytes);
    }
    Write("assets/audio/Bad.asset.json", c.json);
    try {
        store().Load("assets/audio/Bad.asset.json");
        // Reached only if Load did not throw. FAIL returns from the test, so the Find check at the
        // end runs only after a caught error.
        FAIL() << "loaded";
    } catch (const content::ContentError& e) {
        // Only the ending is compared, so the test does not depend on where the content folder
        // lies.
        EXPECT_TRUE(e.file().ends_with("/assets/audio/Bad.asset.json")) << e.file();
        EXPECT_EQ(e.location(), c.location);
        EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
    EXPECT_EQ(store().Find("assets/audio/Bad.asset.json"), nullptr);  // nothing of a failed load is kept
}

// 2205 frames at 22050 Hz are 0.1 s. WavBytes puts 44 bytes of header before the samples: 20 up to
// the format fields, 16 of format and 8 for the data chunk's name and size.
const std::string kWav = WavBytes(22050, 1, 16, 2205);

// A file of this repository's (the fuzz targets' regression inputs hold hostile sounds).
std::string RepositoryFile(const std::string& relative) {
    // The path climbs one level from the shipped content folder, so `relative` is resolved against
    // that folder's parent.
    return testing_support::ReadFile(std::string(testing_support::ShippedContentDir()) + "/../" + relative);
}

// kWav with its format's encoding (bytes 20..21) replaced.
std::string WavEncodedAs(uint16_t encoding) {
    // Works on a copy, since other cases use kWav unchanged. The low byte goes first, as WAV
    // fields are little-endian: encoding 2 is stored as 02 00.
    std::string bytes = kWav;
    bytes[20] = static_cast<char>(encoding & 0xff);
    bytes[21] = static_cast<char>(encoding >> 8);
    return bytes;
}

// Each case is meant to break one rule. The truncated WAV keeps 30 bytes, 20 of them before the
// format fields, so 10 of the declared 16 follow. The 96 kHz file has 960 frames, just 0.01 s, so
// its length is no problem. The long one has 8000 * 301 frames at 8000 Hz, 301 s, one past the
// limit. BrokenOgg starts with "OggS" and so gets the Ogg decoding error, not the unknown-format
// one. The lambda's names become part of the test names, so they must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Clips, BadClipTest,
    ::testing::Values(
        BadClip{"MissingFile", R"({"type": "AudioClip", "file": "audio/none.wav"})", "", "", "/file",
                "audio/none.wav does not exist"},
        BadClip{"NotASound", R"({"type": "AudioClip", "file": "audio/text.wav"})", "text.wav",
                "these are not the samples you are looking for", "/file", "neither a WAV nor an Ogg Vorbis"},
        BadClip{"TruncatedWav", R"({"type": "AudioClip", "file": "audio/cut.wav"})", "cut.wav",
                kWav.substr(0, 30), "/file",
                "cannot be decoded as WAV: its \"fmt \" chunk declares 16 bytes, but only 10 follow"},
        BadClip{"BrokenOgg", R"({"type": "AudioClip", "file": "audio/broken.ogg"})", "broken.ogg",
                "OggS" + std::string(200, '\x01'), "/file", "cannot be decoded as Ogg Vorbis"},
        // Sizes and limits are checked from the header, before anything is decoded.
        BadClip{
            "WavDataChunkPastTheFile", R"({"type": "AudioClip", "file": "audio/huge.wav"})", "huge.wav",
            RepositoryFile("fuzz/regressions/sound_fuzz/data-chunk-declares-4-gib.wav"), "/file",
            "cannot be decoded as WAV: its \"data\" chunk declares 4294967040 bytes, but only 200 follow"},
        BadClip{"WavCompressed", R"({"type": "AudioClip", "file": "audio/adpcm.wav"})", "adpcm.wav",
                WavEncodedAs(2), "/file",
                "encoded as format 2; only PCM and floating-point WAV files are read"},
        BadClip{"WavAt96kHz", R"({"type": "AudioClip", "file": "audio/fast.wav"})", "fast.wav",
                WavBytes(96000, 1, 16, 960), "/file", "has a sample rate of 96000 Hz, outside 8000..48000"},
        BadClip{"WavOverFiveMinutes", R"({"type": "AudioClip", "file": "audio/long.wav"})", "long.wav",
                WavBytes(8000, 1, 8, 8000 * 301), "/file",
                "lasts 301 seconds, longer than the 300 a sound may last"},
        BadClip{"OggDeclaringTwentyMinutes", R"({"type": "AudioClip", "file": "audio/long.ogg"})", "long.ogg",
                RepositoryFile("fuzz/regressions/sound_fuzz/ogg-declares-20-minutes.ogg"), "/file",
                "lasts 1200 seconds, longer than the 300 a sound may last"},
        BadClip{"OggAt192kHz", R"({"type": "AudioClip", "file": "audio/fast.ogg"})", "fast.ogg",
                RepositoryFile("fuzz/regressions/sound_fuzz/ogg-at-192-khz.ogg"), "/file",
                "has a sample rate of 192000 Hz, outside 8000..48000"},
        BadClip{"NoSamples", R"({"type": "AudioClip", "file": "audio/empty.wav"})", "empty.wav",
                WavBytes(22050, 1, 16, 0), "/file", "holds no sound"},
        BadClip{"PitchVariationTooWide",
                R"({"type": "AudioClip", "file": "audio/ok.wav", "pitchVariation": 0.8})", "ok.wav", kWav,
                "/pitchVariation", "above the most allowed"},
        BadClip{"VolumeBelowZero", R"({"type": "AudioClip", "file": "audio/ok.wav", "volume": -1})", "ok.wav",
                kWav, "/volume", "below the least allowed"}),
    [](const ::testing::TestParamInfo<BadClip>& info) { return info.param.name; });

class ClipTest : public AudioTest {};

TEST_F(ClipTest, WavFilesDecodeToSixteenBitSamplesAtTheirRate) {
    Write("audio/mono8.wav", WavBytes(11025, 1, 8, 1100));
    Write("audio/stereo16.wav", WavBytes(44100, 2, 16, 4410));
    Write("assets/A.asset.json", R"({"type": "AudioClip", "file": "audio/mono8.wav", "volume": 0.5})");
    Write("assets/B.asset.json", R"({"type": "AudioClip", "file": "audio/stereo16.wav"})");
    auto& a = store().Load<AudioClip>("assets/A.asset.json");
    auto& b = store().Load<AudioClip>("assets/B.asset.json");
    // Fatal on purpose: the lines below dereference both sounds.
    ASSERT_TRUE(a.sound() && b.sound());
    EXPECT_EQ(a.sound()->sampleRate, 11025);
    EXPECT_EQ(a.sound()->channels, 1);
    EXPECT_EQ(a.sound()->frames(), 1100u);
    // The generated wave starts high, so the first byte is 160: 160 - 128 = 32, and 32 << 8 =
    // 8192.
    EXPECT_EQ(a.sound()->samples[0], (160 - 128) << 8);  // 8-bit unsigned to 16-bit signed
    EXPECT_FLOAT_EQ(a.volume, 0.5f);
    EXPECT_EQ(b.sound()->channels, 2);
    // Length counts frames, not single samples: 4410 / 44100 = 0.1 s, although the two channels
    // hold 8820 samples.
    EXPECT_NEAR(b.length(), 0.1, 1e-9);
    EXPECT_EQ(b.label(), "assets/B.asset.json");
}

// An empty "file" is accepted when the clip loads and leaves sound() null. The error comes later,
// when a scene gives that clip to a component.
TEST_F(ClipTest, AClipNotFilledInLoadsSilentAndIsRefusedWhereItIsPlayed) {
    Write("assets/audio/New.asset.json", R"({"type": "AudioClip", "file": "", "volume": 1})");
    EXPECT_EQ(store().Load<AudioClip>("assets/audio/New.asset.json").sound(), nullptr);
    for (std::string component :
         {R"({"type": "Sound", "clip": {"asset": "assets/audio/New.asset.json"}})",
          R"({"type": "MusicPlayer", "clip": {"asset": "assets/audio/New.asset.json"}})"}) {
        try {
            content::LoadSceneJson(world(),
                                   R"({"objects": [{"name": "Speaker", "components": [)" + component + "]}]}",
                                   "scenes/Bad.scene.json");
            // ADD_FAILURE does not return, so the other component is still tried after a failure
            // here.
            ADD_FAILURE() << "loaded " << component;
        } catch (const content::ContentError& e) {
            // The error points at the component in the scene, not at its "clip" field or at the
            // clip's own asset.
            EXPECT_EQ(e.location(), "/objects/0/components/0");
            EXPECT_EQ(e.problem(), "the clip \"assets/audio/New.asset.json\" names no sound file");
        }
    }
}

// A Sound with playOnStart or loop set needs a clip, and so does a MusicPlayer with no other field
// set. The last case sets both distances to 5, showing that maxDistance must be strictly greater
// than minDistance.
TEST_F(ClipTest, AComponentNeedingAClipWithoutOneIsAContentError) {
    struct Case {
        const char* component;
        const char* problem;
    };
    for (Case c : {Case{R"({"type": "Sound", "playOnStart": true})", "\"clip\" is empty"},
                   Case{R"({"type": "Sound", "loop": true})", "\"clip\" is empty"},
                   Case{R"({"type": "MusicPlayer"})", "MusicPlayer.clip: the reference is empty"},
                   Case{R"({"type": "Sound", "spatial": true, "minDistance": 5, "maxDistance": 5})",
                        "\"maxDistance\" must be greater"}}) {
        std::string scene =
            std::string(R"({"objects": [{"name": "Speaker", "components": [)") + c.component + "]}]}";
        try {
            content::LoadSceneJson(world(), scene, "scenes/Bad.scene.json");
            ADD_FAILURE() << "loaded " << c.component;
        } catch (const content::ContentError& e) {
            EXPECT_EQ(e.location(), "/objects/0/components/0") << c.component;
            // Matches a fragment, because the table holds only the telling part of some messages.
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
    }
    // A sound used only for one-shots needs no clip of its own.
    EXPECT_EQ(
        content::LoadSceneJson(world(), R"({"objects": [{"name": "S", "components": [{"type": "Sound"}]}]})")
            .size(),
        1u);
}

// The game's clips: every one loads from the repository's content, mono at 22 050 Hz, the effects short.
TEST(GameClipsTest, EveryClipLoadsShortAndMono) {
    // Declared before the world, so it is destroyed after the world whose dataDir points to it.
    testing_support::TempDir data;
    WorldSettings settings;
    settings.dataDir = data.path();
    World world(settings);
    // This test does not use the AudioTest fixture, so it registers the audio types itself, before
    // the first clip is loaded.
    RegisterAudioTypes();
    testing_support::UseShippedContent(world);
    auto& store = world.GetSystem<content::AssetStore>();
    int clips = 0;
    // The iterator does not enter subfolders and its order is unspecified, so the trace below is
    // what tells which clip failed.
    for (const auto& entry : std::filesystem::directory_iterator(store.FullPath("assets/audio"))) {
        std::string relative = "assets/audio/" + entry.path().filename().string();
        if (!relative.ends_with(".asset.json")) {
            continue;  // the wiring template
        }
        SCOPED_TRACE(relative);
        auto& clip = store.Load<AudioClip>(relative);
        ASSERT_TRUE(clip.sound());
        EXPECT_EQ(clip.sound()->sampleRate, 22050);
        EXPECT_EQ(clip.sound()->channels, 1);
        // The loops (the music and the fight's ambience) run longer than the effects.
        bool music =
            relative.find("Music") != std::string::npos || relative.find("Ambience") != std::string::npos;
        // The file name alone picks the range: over 4 and under 20 seconds for names with "Music"
        // or "Ambience", over 0.03 and under 1.5 for the rest. A long loop named otherwise would
        // fail here.
        EXPECT_GT(clip.length(), music ? 4.0 : 0.03);
        EXPECT_LT(clip.length(), music ? 20.0 : 1.5);
        ++clips;
    }
    // Adding or removing a clip asset means changing this number. It also keeps the test from
    // passing on an empty folder, where the loop would check nothing.
    EXPECT_EQ(clips, 15);
}

}  // namespace
