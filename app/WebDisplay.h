#pragma once
// Where frames go in the browser: the page's canvas with a WebGL 2 (OpenGL ES
// 3.0) context. The canvas fills the page's viewport; its drawing buffer
// follows the canvas's CSS size times the device pixel ratio every frame, so
// a turned phone or a zoom gets a sharp picture at once. The display also
// hands the page's touch and mouse events to the input system and pauses the
// game while the page is hidden or out of focus, as the desktop window does.
// The browser shows each frame when the animation-frame callback returns.

#include <memory>
#include <string>

#include "FocusPause.h"

namespace engine {
class World;
}

namespace bulwark {

class WebDisplay {
public:
    /// Makes the WebGL 2 context on the canvas named by the CSS selector `canvas` ("#canvas"), with
    /// multisampling when `samples` > 1. Returns nullptr (with `error`) when the browser offers none.
    static std::unique_ptr<WebDisplay> Open(const std::string& canvas, int samples, std::string* error);
    ~WebDisplay();
    WebDisplay(const WebDisplay&) = delete;
    WebDisplay& operator=(const WebDisplay&) = delete;

    /// Gives `world` the view size and the drawing context, and starts listening to the page's events.
    bool Attach(engine::World& world, std::string* error);
    /// Stops listening and frees `world`'s drawing resources while the context still exists.
    void Detach(engine::World& world);
    /// Before World::Step: follows the canvas's size and binds its framebuffer.
    void BeginFrame(engine::World& world);

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

private:
    WebDisplay() = default;
    void RefreshSize();
    void Listen(bool on);

    std::string canvas_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    engine::World* world_ = nullptr;
    FocusPause focusPause_;
    double cssWidth_ = 540.0;
    double cssHeight_ = 960.0;
    int pixelWidth_ = 540;
    int pixelHeight_ = 960;

    friend struct WebEvents;
};

}  // namespace bulwark
