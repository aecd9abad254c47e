// The SDL2_mixer back end on SDL's dummy audio driver (no sound card needed),
// and the silent fallback when no device opens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/Sound.h"
#include "support/ScopedEnvironment.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::ScopedEnvironment;

namespace {

// SDL picks its audio driver from the environment; each test sets it for itself alone, and the fixture
// checks that the tests after it find the environment as it was.
class DeviceTest : public testing_support::WorldTest {
protected:
    DeviceTest() { RegisterAudioTypes(); }
    void TearDown() override { EXPECT_EQ(Driver(), driverBefore_) << "SDL_AUDIODRIVER was not put back"; }

private:
    static std::optional<std::string> Driver() {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        return driver ? std::optional<std::string>(driver) : std::nullopt;
    }
    std::optional<std::string> driverBefore_ = Driver();
};

TEST_F(DeviceTest, TheMixerPlaysLoopsAndPitchedOneShotsUntilStopped) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    std::string why;
    std::unique_ptr<SdlAudioBackend> device = SdlAudioBackend::Open(&why);
    ASSERT_NE(device, nullptr) << why;
    EXPECT_GT(device->deviceRate(), 0);
    auto sound = audio_test::SilenceOf(1.0);
    device->Start(1, {.sound = sound, .clip = "hum", .gain = 0.5f, .pan = -0.3f, .loop = true});
    device->Start(2, {.sound = sound, .clip = "shot", .pitch = 1.15f});
    device->Start(3, {.sound = sound, .clip = "shot", .pitch = 0.9f});
    EXPECT_EQ(device->soundingCount(), 3);
    device->SetMix(1, 0.2f, 0.5f);
    device->Stop(2);
    device->Update();
    EXPECT_EQ(device->soundingCount(), 2);
    device->Stop(99);  // unknown: ignored
    device.reset();    // halts everything and closes the device
}

TEST_F(DeviceTest, ComponentsPlayThroughTheDevice) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(Audio::OpenDevice());
    auto* device = dynamic_cast<SdlAudioBackend*>(&Audio::System().backend());
    ASSERT_NE(device, nullptr);
    auto& clip = world().GetSystem<content::AssetStore>().Create<AudioClip>();
    clip.SetSound(audio_test::SilenceOf(0.2));
    clip.pitchVariation = 0.1f;
    Sound& sound = world().CreateObject("Speaker").AddComponent<Sound>();
    sound.clip = &clip;
    sound.Play();
    sound.PlayOneShot(&clip);
    EXPECT_EQ(device->soundingCount(), 2);
    sound.Stop();
    StepFrames(1);
    EXPECT_EQ(device->soundingCount(), 0);
}

TEST_F(DeviceTest, WithoutADeviceItStaysSilentWithOneLine) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    testing_support::LogCapture log;
    EXPECT_FALSE(Audio::OpenDevice());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text.rfind("no sound (", 0), 0u) << log.lines()[0].text;
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&Audio::System().backend()), nullptr);
}

}  // namespace
