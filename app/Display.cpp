/*
 * Opens an SDL window with an OpenGL ES context or settles for a headless display, then carries
 * input, frames and screenshots between it and a world. A null window_ marks the headless case,
 * and nearly every method branches on it. Sizes are kept twice, in points for the window and in
 * pixels for drawing, and RefreshDrawableSize reads both from SDL. The context must be current
 * before drawing resources are made, used or freed, so Attach, BeginFrame, Screenshot and Detach
 * each see to that first.
 */
#include "Display.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Offscreen.h"
#include "platform/render/ProfileOverlay.h"
#include "platform/render/RenderWorld.h"

namespace bulwark {

using engine::Log::Warning;

// Its context stays null until the first headless Screenshot, so a run that takes no pictures
// never creates one.
struct Display::Headless {
    std::unique_ptr<engine::HeadlessContext> context;
};

namespace {
SDL_Window* AsWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}
}  // namespace

// Options are checked first, then the environment, the video driver, the window and the context in
// turn. From the environment check on, a failure ends in fallBack, which returns a usable headless
// display and leaves `error` alone.
std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string* error) {
    if (options.width < 1 || options.height < 1 || options.width > 8192 || options.height > 8192) {
        if (error) {
            *error = "display size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                     " is out of range (1..8192)";
        }
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Display> d(new Display());
    d->samples_ = options.samples;
    // Points and pixels start out equal and stay so when headless; only a real window can make
    // them differ.
    d->pointsWidth_ = d->pixelWidth_ = options.width;
    d->pointsHeight_ = d->pixelHeight_ = options.height;
    // Made for windowed displays too, because other methods read headless_->context without
    // checking headless_ itself.
    d->headless_ = std::make_unique<Headless>();
    if (options.headless) {
        return d;
    }

    // Undoes whatever Open has done so far, the window before the video subsystem, and hands over
    // `d`. That leaves `d` empty, so each caller must return the result at once.
    auto fallBack = [&](std::string why) {
        d->fallbackReason_ = why;
        Warning(why + "; playing headless");
        if (d->window_) {
            SDL_DestroyWindow(AsWindow(d->window_));
            d->window_ = nullptr;
        }
        if (d->sdlStarted_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            d->sdlStarted_ = false;
        }
        return std::move(d);
    };
    // Treats an unset variable and an empty one alike, and keeps the null that getenv may give
    // away from std::string.
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value ? std::string(value) : std::string();
    };
    const std::string x11 = named("DISPLAY");
    const std::string wayland = named("WAYLAND_DISPLAY");
    const bool driverChosen = !named("SDL_VIDEODRIVER").empty();
    if (x11.empty() && wayland.empty() && !driverChosen) {
        return fallBack("no display: DISPLAY and WAYLAND_DISPLAY are not set");
    }
    // A Wayland client normally finds its compositor's socket through XDG_RUNTIME_DIR. With
    // DISPLAY set as well, X11 may still work, so this check is skipped.
    if (!driverChosen && x11.empty() && named("XDG_RUNTIME_DIR").empty()) {
        return fallBack("no display: WAYLAND_DISPLAY=" + wayland + " is set but XDG_RUNTIME_DIR is not");
    }
    // With one kind of display named, try only that one: SDL would otherwise go on to the other kinds, whose
    // own complaints (a Wayland library's XDG_RUNTIME_DIR line) hide why the named display failed.
    std::string onlyDriver;
    if (!driverChosen && wayland.empty()) {
        onlyDriver = "x11";
    } else if (!driverChosen && x11.empty()) {
        onlyDriver = "wayland";
    }
    // Has to come before SDL_InitSubSystem, which picks the driver. When both displays are named,
    // or SDL_VIDEODRIVER is set, the choice stays with SDL.
    if (!onlyDriver.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, onlyDriver.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (onlyDriver == "x11") {
            return fallBack("no display: DISPLAY=" + x11 + " names no X server that answers");
        }
        if (onlyDriver == "wayland") {
            return fallBack("no display: WAYLAND_DISPLAY=" + wayland +
                            " names no Wayland compositor that answers");
        }
        return fallBack(std::string("no display: ") + SDL_GetError());
    }
    // Set only after a successful start, so that fallBack and the destructor quit the subsystem
    // exactly when it was started.
    d->sdlStarted_ = true;
    // SDL's stand-in drivers open "windows" that nobody can see.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        return fallBack("no display: only SDL's " + driver + " video driver is available");
    }
    // Keeps SDL from also reporting mouse input as touches, which would make one click arrive
    // twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads these attributes while creating the window and its context, so they must be set
    // before either exists.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (options.samples > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.samples);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window && options.samples > 1) {
        // Some drivers offer no multisampled window: try once without.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        // Only the window gives up multisampling: samples_ keeps the number asked for, and
        // Screenshot still passes it to its offscreen target.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    }
    if (!window) {
        return fallBack(std::string("no window: ") + SDL_GetError());
    }
    // Stored before the context is made, so that fallBack can destroy the window if that step
    // fails.
    d->window_ = window;
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        return fallBack(std::string("no window: no OpenGL ES 3.0 context: ") + SDL_GetError());
    }
    d->glContext_ = gl;
    SDL_GL_MakeCurrent(window, gl);
    // Applies to the current context, hence after SDL_GL_MakeCurrent; 1 makes buffer swaps wait
    // for the display's refresh.
    SDL_GL_SetSwapInterval(1);
    // The real size may differ from the one asked for: at a scale of 2, a 540x960 window has
    // 1080x1920 pixels.
    d->RefreshDrawableSize();
    return d;
}

// Releases in the reverse order of creation. The headless context, if there is one, goes
// afterwards with the members.
Display::~Display() {
    if (glContext_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    }
    if (window_) {
        SDL_DestroyWindow(AsWindow(window_));
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Display::RefreshDrawableSize() {
    if (!window_) {
        return;
    }
    SDL_GetWindowSize(AsWindow(window_), &pointsWidth_, &pointsHeight_);
    SDL_GL_GetDrawableSize(AsWindow(window_), &pixelWidth_, &pixelHeight_);
}

void Display::UpdateInputViewSize(engine::World& world) const {
    world.GetSystem<engine::InputSystem>().SetViewSize(
        {static_cast<float>(pointsWidth_), static_cast<float>(pointsHeight_)},
        {static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)});
}

// Sizes are set in both cases, so a headless world still has a view to lay out and take input in.
bool Display::Attach(engine::World& world, std::string* error) {
    auto& rw = world.GetSystem<engine::RenderWorld>();
    rw.SetScreenSize(pixelWidth_, pixelHeight_);
    UpdateInputViewSize(world);
    if (headless()) {
        return true;  // frames are not drawn headless; Screenshot draws on request
    }
    SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(glContext_));
    return rw.AttachGpu(error);
}

void Display::Detach(engine::World& world) {
    // Looks the system up without requiring it, so a world that has no render world is left alone.
    if (auto* rw = world.FindSystem<engine::RenderWorld>()) {
        if (window_) {
            SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(glContext_));
        } else if (headless_->context) {
            headless_->context->MakeCurrent();
        }
        rw->DetachGpu();
    }
}

bool Display::PumpEvents(engine::World& world) {
    if (!window_) {
        return true;
    }
    auto& input = world.GetSystem<engine::InputSystem>();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        eventSeen_ = true;
        if (e.type == SDL_QUIT) {
            // The loop goes on after a quit, so events already queued behind it are still handled.
            open = false;
        } else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                 e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            RefreshDrawableSize();
            UpdateInputViewSize(world);
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
            world.GetSystem<engine::ProfileOverlay>().Toggle();
        } else {
            if (std::optional<WindowChange> change = WindowChangeOf(e)) {
                focusPause_.Apply(world, *change);
            }
            // The input system also lets go of a held pointer when the window goes away.
            input.HandleSdlEvent(e);
        }
    }
    return open;
}

void Display::WaitForEvent(double seconds) {
    if (!window_ || !(seconds > 0.0)) {
        return;
    }
    // The null pointer leaves the event in the queue for PumpEvents. Waits under a millisecond are
    // raised to 1: 0.0004 s would otherwise be cut to 0.
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
}

// Only the render world gets the fresh size here; the input system's view follows in PumpEvents,
// on the resize event.
void Display::BeginFrame(engine::World& world) {
    if (!window_) {
        return;
    }
    SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(glContext_));
    RefreshDrawableSize();
    world.GetSystem<engine::RenderWorld>().SetScreenSize(pixelWidth_, pixelHeight_);
    // The window's own framebuffer is 0.
    engine::OffscreenTarget::BindWindow(pixelWidth_, pixelHeight_);
}

void Display::Present() {
    if (window_) {
        SDL_GL_SwapWindow(AsWindow(window_));
    }
}

bool Display::EnsureHeadlessContext(std::string* error) {
    // A window's own context serves for screenshots too, so a second one is made only when
    // headless.
    if (window_ || headless_->context) {
        return true;
    }
    headless_->context = engine::HeadlessContext::Create(error);
    return headless_->context != nullptr;
}

bool Display::Screenshot(engine::World& world, const std::string& path, int width, int height,
                         std::string* error) {
    if (!EnsureHeadlessContext(error)) {
        return false;
    }
    if (window_) {
        SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(glContext_));
    } else {
        headless_->context->MakeCurrent();
    }
    auto target = engine::OffscreenTarget::Create(width, height, samples_, error);
    if (!target) {
        return false;
    }
    auto& rw = world.GetSystem<engine::RenderWorld>();
    if (!rw.AttachGpu(error)) {
        return false;
    }
    // The picture may have another size than the view, so the render world's size is put back
    // after drawing.
    int oldWidth = rw.screenWidth();
    int oldHeight = rw.screenHeight();
    rw.SetScreenSize(width, height);
    target->Bind();
    rw.Render();
    std::vector<uint8_t> pixels = target->ReadPixels();
    rw.SetScreenSize(oldWidth, oldHeight);
    // Freed while its context is still current, and before the window's framebuffer is bound
    // again; the pixels have already been read out.
    target.reset();
    if (window_) {
        engine::OffscreenTarget::BindWindow(pixelWidth_, pixelHeight_);
    }
    return engine::WritePng(path, width, height, pixels, error);
}

}  // namespace bulwark
