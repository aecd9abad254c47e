#pragma once
// Fixture base for tests that draw for real: a headless OpenGL ES context and a
// multisampled offscreen target of kWidth x kHeight pixels that the world's
// render world draws into. A machine that cannot make the context fails the
// test with the reason; such a test never passes without drawing.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Offscreen.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

namespace testing_support {

struct Rgb {
    int r, g, b;
};

class PixelTest : public WorldTest {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    /// `screenshotPrefix` starts the names of the pictures written to BULWARK_SCREENSHOT_DIR.
    explicit PixelTest(std::string screenshotPrefix = {}) : screenshotPrefix_(std::move(screenshotPrefix)) {
        UseShippedContent(world());  // the demo scenes and the interface font
    }

    void SetUp() override;
    void TearDown() override;

    /// Reads the target's pixels into pixels_; with BULWARK_SCREENSHOT_DIR set, also writes them there as
    /// <prefix><test name>.png.
    void Capture();
    /// Pixel (x, y) of `rgba` (kWidth x kHeight, rows top to bottom), origin bottom-left like pointer
    /// positions.
    static Rgb PixelAt(const std::vector<uint8_t>& rgba, int x, int y);
    /// Pixel (x, y) of the last capture, origin bottom-left.
    Rgb At(int x, int y) const { return PixelAt(pixels_, x, y); }

    std::unique_ptr<engine::HeadlessContext> context_;
    std::unique_ptr<engine::OffscreenTarget> target_;
    std::vector<uint8_t> pixels_;

private:
    std::string screenshotPrefix_;
};

}  // namespace testing_support
