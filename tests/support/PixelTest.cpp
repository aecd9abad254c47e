/*
 * Gives each test a GPU context and a 4-sample target, attaches the render world to them, and lets
 * a test read back what it drew. The context must exist before the target, and both before
 * AttachGpu.
 */
#include "support/PixelTest.h"

#include <cstdlib>

#include "platform/render/RenderWorld.h"

namespace testing_support {

using namespace engine;

void PixelTest::SetUp() {
    std::string error;
    context_ = HeadlessContext::Create(&error);
    ASSERT_TRUE(context_) << error;
    target_ = OffscreenTarget::Create(kWidth, kHeight, 4, &error);
    ASSERT_TRUE(target_) << error;
    RenderWorld& rw = world().GetSystem<RenderWorld>();
    rw.SetScreenSize(kWidth, kHeight);
    ASSERT_TRUE(rw.AttachGpu(&error)) << error;
    target_->Bind();
}

void PixelTest::TearDown() {
    // Runs even when SetUp failed early, so the render world is looked up and may be absent.
    if (auto* rw = world().FindSystem<RenderWorld>()) {
        rw->DetachGpu();
    }
}

void PixelTest::Capture() {
    pixels_ = target_->ReadPixels();
    if (const char* dir = std::getenv("BULWARK_SCREENSHOT_DIR")) {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        WritePng(std::string(dir) + "/" + screenshotPrefix_ + name + ".png", kWidth, kHeight, pixels_,
                 nullptr);
    }
}

Rgb PixelTest::PixelAt(const std::vector<uint8_t>& rgba, int x, int y) {
    // The stored top row comes first, so y is flipped: (0, 0) is row 959, byte 2071440.
    size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

}  // namespace testing_support
