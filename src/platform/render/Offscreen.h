#pragma once
// Drawing without a window: an OpenGL ES 3 context on EGL with no surface
// (Mesa's surfaceless platform; no display needed), framebuffers of our own
// to draw into, reading pixels back and saving them as PNG files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An OpenGL ES 3.0 context with no window, current on the creating thread.
class HeadlessContext {
public:
    /// Makes the context and makes it current. On failure returns nullptr and sets `error` to one line
    /// that says what is missing.
    static std::unique_ptr<HeadlessContext> Create(std::string* error);
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    void MakeCurrent();
    /// Renderer string of the driver ("llvmpipe ...").
    std::string rendererName() const;

private:
    HeadlessContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

/// A colour and depth framebuffer in the current context, optionally multisampled.
class OffscreenTarget {
public:
    /// `samples` 0 or 1 for none, else 2..8 (clamped to what the driver offers).
    static std::unique_ptr<OffscreenTarget> Create(int width, int height, int samples, std::string* error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Binds the framebuffer for drawing and sets the viewport to its size.
    void Bind();
    /// The drawn picture, RGBA8, rows from the top row down.
    std::vector<uint8_t> ReadPixels();
    /// Binds the window's own framebuffer (0) with a viewport of width x height pixels.
    static void BindWindow(int width, int height);

private:
    OffscreenTarget() = default;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    unsigned drawFbo_ = 0;
    unsigned colorRb_ = 0;
    unsigned depthRb_ = 0;
    unsigned resolveFbo_ = 0;
    unsigned resolveRb_ = 0;
};

/// Reads the bound framebuffer's pixels (origin bottom-left) and returns rows from the top down.
std::vector<uint8_t> ReadBoundFramebuffer(int width, int height);

/// Writes RGBA8 pixels (rows from the top down) as a PNG file; false with `error` on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

}  // namespace engine
