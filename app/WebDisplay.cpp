/*
 * Connects a world to a canvas in the browser: it creates the WebGL context, keeps the drawing
 * size in step with the page, and passes touch, mouse, key, visibility and focus events to the
 * world's systems. Open makes the display without a world; Attach then gives it one and starts the
 * callbacks, BeginFrame measures the canvas anew, and Detach undoes the attachment. The callbacks
 * reach the world through the display's pointer, so they may be registered only while that pointer
 * is set.
 */
#include "WebDisplay.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Offscreen.h"
#include "platform/render/ProfileOverlay.h"
#include "platform/render/RenderWorld.h"

namespace bulwark {

using engine::PointerEventType;

// The page's event callbacks; each gets the display as its user data.
struct WebEvents {
    // `data` is the `this` that Listen handed over at registration, so the display must stay at
    // its address while callbacks are on.
    static WebDisplay& Of(void* data) { return *static_cast<WebDisplay*>(data); }

    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* event, void* data) {
        WebDisplay& d = Of(data);
        auto& input = d.world_->GetSystem<engine::InputSystem>();
        const PointerEventType kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerEventType::Down
                                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerEventType::Move
                                                                           : PointerEventType::Up;
        if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
            input.ReleasePointer();  // the browser took the touch away: no press may come of it
            return EM_TRUE;
        }
        // The event lists the fingers still on the screen along with those that changed. Without
        // the `isChanged` test, lifting one of two fingers would send an Up for both.
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& t = event->touches[i];
            if (t.isChanged) {
                input.HandlePageTouch(kind, t.identifier,
                                      {static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
            }
        }
        return EM_TRUE;  // no page scrolling or zooming, and no mouse events made up from the touch
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* event, void* data) {
        WebDisplay& d = Of(data);
        // Presses and releases count for the main button (0) alone. Moves are exempt because
        // `button` tells nothing useful for them.
        if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && event->button != 0) {
            return EM_FALSE;
        }
        const PointerEventType kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerEventType::Down
                                      : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerEventType::Up
                                                                         : PointerEventType::Move;
        d.world_->GetSystem<engine::InputSystem>().HandlePageMouse(
            kind, {static_cast<float>(event->targetX), static_cast<float>(event->targetY)});
        return EM_TRUE;
    }

    static EM_BOOL Key(int, const EmscriptenKeyboardEvent* event, void* data) {
        // A held key sends repeated events; without this test the overlay would switch on and off
        // for as long as F3 is down. Returning EM_TRUE keeps the browser from acting on the key
        // itself.
        if (std::string(event->key) == "F3" && !event->repeat) {
            Of(data).world_->GetSystem<engine::ProfileOverlay>().Toggle();
            return EM_TRUE;
        }
        return EM_FALSE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
        WebDisplay& d = Of(data);
        // The finger or button may be lifted while the page is hidden, where no event would tell
        // of it, so the press is dropped now, before the pause is applied.
        if (event->hidden) {
            d.world_->GetSystem<engine::InputSystem>().ReleasePointer();
        }
        d.focusPause_.Apply(*d.world_, event->hidden ? WindowChange::Hidden : WindowChange::Shown);
        return EM_FALSE;
    }

    // Serves both blur and focus. Losing the focus drops a press as hiding the page does; gaining
    // it only informs the pause.
    static EM_BOOL Focus(int type, const EmscriptenFocusEvent*, void* data) {
        WebDisplay& d = Of(data);
        if (type == EMSCRIPTEN_EVENT_BLUR) {
            d.world_->GetSystem<engine::InputSystem>().ReleasePointer();
        }
        d.focusPause_.Apply(
            *d.world_, type == EMSCRIPTEN_EVENT_BLUR ? WindowChange::FocusLost : WindowChange::FocusGained);
        return EM_FALSE;
    }
};

// `canvas` is a CSS selector such as "#canvas". On failure the result is null and `error`, which
// must not be null, is set. The caller owns the display, and the display owns the context.
std::unique_ptr<WebDisplay> WebDisplay::Open(const std::string& canvas, int samples, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The browser picks the number of samples itself, so 2 and 8 ask for the same thing here; 1 or
    // less turns smoothing off.
    attributes.antialias = samples > 1 ? EM_TRUE : EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas.c_str(), &attributes);
    if (context <= 0) {
        *error = "this browser offers no WebGL 2 on " + canvas;
        return nullptr;
    }
    std::unique_ptr<WebDisplay> d(new WebDisplay());
    d->canvas_ = canvas;
    d->context_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    d->RefreshSize();
    return d;
}

// The callbacks hold a pointer to this object, so they have to go before it does. The render
// system is not told here; that happens in Detach, while the context still exists.
WebDisplay::~WebDisplay() {
    if (world_) {
        Listen(false);
    }
    if (context_ > 0) {
        emscripten_webgl_destroy_context(context_);
    }
}

void WebDisplay::RefreshSize() {
    double width = 0.0;
    double height = 0.0;
    if (emscripten_get_element_css_size(canvas_.c_str(), &width, &height) != EMSCRIPTEN_RESULT_SUCCESS ||
        width < 1.0 || height < 1.0) {
        return;  // not laid out yet: keep the last size
    }
    const double ratio = emscripten_get_device_pixel_ratio();
    // Page sizes are in CSS pixels, the drawing buffer in device pixels: 375 x 667 at a ratio of
    // 1.5 gives 562.5 x 1000.5, rounded to 563 x 1001. The lower bound of 1 matters when a ratio
    // below 1 would round a tiny canvas to 0.
    const int pixelWidth = std::max(1, static_cast<int>(std::lround(width * ratio)));
    const int pixelHeight = std::max(1, static_cast<int>(std::lround(height * ratio)));
    cssWidth_ = width;
    cssHeight_ = height;
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    // The drawing buffer is the canvas's own (300x150 until told otherwise), not the size last asked for.
    int bufferWidth = 0;
    int bufferHeight = 0;
    emscripten_get_canvas_element_size(canvas_.c_str(), &bufferWidth, &bufferHeight);
    // Setting a canvas's size clears its drawing buffer even if the size is the same, so it is set
    // only on a difference.
    if (bufferWidth != pixelWidth_ || bufferHeight != pixelHeight_) {
        emscripten_set_canvas_element_size(canvas_.c_str(), pixelWidth_, pixelHeight_);
    }
    if (world_) {
        world_->GetSystem<engine::RenderWorld>().SetScreenSize(pixelWidth_, pixelHeight_);
        // Pointer events arrive in CSS pixels while drawing uses device pixels, so the input
        // system gets both sizes.
        world_->GetSystem<engine::InputSystem>().SetViewSize(
            {static_cast<float>(cssWidth_), static_cast<float>(cssHeight_)},
            {static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)});
    }
}

// Registering a null callback removes the one set before. Both directions run through the same
// calls, so an event added here is also taken off again, and no callback is left with a pointer to
// a display that is gone.
void WebDisplay::Listen(bool on) {
    const char* c = canvas_.c_str();
    void* data = on ? this : nullptr;
    auto touch = on ? &WebEvents::Touch : nullptr;
    auto mouse = on ? &WebEvents::Mouse : nullptr;
    emscripten_set_touchstart_callback(c, data, EM_TRUE, touch);
    emscripten_set_touchmove_callback(c, data, EM_TRUE, touch);
    emscripten_set_touchend_callback(c, data, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(c, data, EM_TRUE, touch);
    emscripten_set_mousedown_callback(c, data, EM_TRUE, mouse);
    // Moves and the release are followed outside the canvas too, so that a drag off its edge still ends.
    emscripten_set_mousemove_callback(c, data, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE,
                                    on ? &WebEvents::Key : nullptr);
    emscripten_set_visibilitychange_callback(data, EM_TRUE, on ? &WebEvents::Visibility : nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE,
                                 on ? &WebEvents::Focus : nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE,
                                  on ? &WebEvents::Focus : nullptr);
}

bool WebDisplay::Attach(engine::World& world, std::string* error) {
    // Set first, because RefreshSize passes the sizes on only when there is a world, and the
    // callbacks use it as soon as Listen has run. If AttachGpu fails, the world and the callbacks
    // stay in place until Detach or the destructor.
    world_ = &world;
    RefreshSize();
    Listen(true);
    emscripten_webgl_make_context_current(context_);
    return world.GetSystem<engine::RenderWorld>().AttachGpu(error);
}

// Events stop before the world is let go, and the context is made current because GPU objects can
// be freed only in the context they belong to. The context itself survives, so another world can
// be attached afterwards.
void WebDisplay::Detach(engine::World& world) {
    Listen(false);
    emscripten_webgl_make_context_current(context_);
    if (auto* rw = world.FindSystem<engine::RenderWorld>()) {
        rw->DetachGpu();
    }
    world_ = nullptr;
}

// Measuring every frame catches resizing, rotation and zoom without a resize callback. It comes
// before the bind so that the window target gets this frame's size.
void WebDisplay::BeginFrame(engine::World&) {
    RefreshSize();
    engine::OffscreenTarget::BindWindow(pixelWidth_, pixelHeight_);
}

}  // namespace bulwark
