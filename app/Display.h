#pragma once
// Where frames go: an SDL2 window with an OpenGL ES 3 context (portrait
// 540x960 by default, resizable, high-DPI aware), or, without a display,
// headless, where nothing is shown and pictures are drawn offscreen on
// request (EGL surfaceless). The executable's main loop calls this API:
//
//   auto display = Display::Open({.width = 540, .height = 960, .headless = headless}, &error);
//   display->Attach(world);
//   while (display->PumpEvents(world) && !done) {
//       display->BeginFrame();
//       world.Step(1.0f / 60.0f);   // RenderWorld draws in the draw phase when a window is open
//       display->Present();
//   }
//   if (screenshot) display->Screenshot(world, path, width, height, &error);
//   display->Detach(world);

#include <memory>
#include <string>

#include "FocusPause.h"

namespace engine {
class World;
}

namespace bulwark {

struct DisplayOptions {
    /// Window size in screen points (the drawable may have more pixels on high-DPI screens).
    int width = 540;
    int height = 960;
    /// No window at all, even when a display is there.
    bool headless = false;
    std::string title = "Bulwark";
    /// Multisampling for window and pictures (0 = none, else 2..8): the quality level's
    /// (engine::RenderQuality::samples).
    int samples = 0;
};

class Display {
public:
    /// Opens a window, or, when asked or when no window can be made, a headless display; in the second
    /// case one line on the log says why. Returns nullptr (with `error`) only for bad options.
    static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string* error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool headless() const { return window_ == nullptr; }
    /// Why the display is headless although a window was asked for; empty otherwise.
    const std::string& fallbackReason() const { return fallbackReason_; }
    /// Drawable size in pixels (the headless view size when headless).
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    /// Gives `world`'s render world and input system the view size and, with a window, the drawing context.
    bool Attach(engine::World& world, std::string* error = nullptr);
    /// Frees `world`'s drawing resources while the context still exists. Call before destroying either.
    void Detach(engine::World& world);

    /// Reads window events: mouse and touch events go to `world`'s input system
    /// (InputSystem::HandleSdlEvent), resizes update its view size, and the game pauses while the window is
    /// hidden or out of focus (FocusPause). Returns false once the window was closed (or quit was asked for).
    bool PumpEvents(engine::World& world);
    /// Whether the window is hidden or out of focus (the game is paused for it).
    bool paused() const { return focusPause_.paused(); }
    /// Whether PumpEvents has read any window event since the last call (which clears it).
    bool TakeEventSeen() {
        const bool seen = eventSeen_;
        eventSeen_ = false;
        return seen;
    }
    /// Sleeps until a window event comes or `seconds` have passed (at once headless).
    void WaitForEvent(double seconds);
    /// Before World::Step: follows window resizes and binds the window for drawing.
    void BeginFrame(engine::World& world);
    /// After World::Step: shows the frame.
    void Present();

    /// Draws `world` as it stands into an offscreen picture of width x height pixels and writes it as
    /// a PNG. Works with and without a window (headless makes its EGL context on first use).
    bool Screenshot(engine::World& world, const std::string& path, int width, int height, std::string* error);

private:
    Display() = default;
    bool EnsureHeadlessContext(std::string* error);
    void RefreshDrawableSize();
    void UpdateInputViewSize(engine::World& world) const;

    FocusPause focusPause_;
    void* window_ = nullptr;     // SDL_Window
    void* glContext_ = nullptr;  // SDL_GLContext
    bool sdlStarted_ = false;
    bool eventSeen_ = false;
    struct Headless;
    std::unique_ptr<Headless> headless_;
    std::string fallbackReason_;
    int samples_ = 0;
    int pixelWidth_ = 540;
    int pixelHeight_ = 960;
    int pointsWidth_ = 540;
    int pointsHeight_ = 960;
};

}  // namespace bulwark
