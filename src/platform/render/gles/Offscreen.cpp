/*
 * Draws without a window and gets the picture out again. HeadlessContext opens an EGL display and
 * makes an OpenGL ES 3 context current with no surface; in the browser its Create always fails.
 * With some context current, OffscreenTarget provides a framebuffer to draw into, multisampled on
 * request, and ReadPixels resolves it and returns opaque RGBA rows, top row first. That is the
 * layout WritePng takes. ReadBoundFramebuffer does the reading itself and also works on any other
 * bound framebuffer that is not multisampled.
 */
#include "platform/render/Offscreen.h"

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

#ifndef __EMSCRIPTEN__
namespace {

// eglGetError reports on the latest EGL call of this thread, so this has to run straight after the
// call that failed.
std::string EglError(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what,
                  static_cast<unsigned>(eglGetError()));
    return buf;
}

// Matches whole words in a space-separated list, since a plain search would also find a name that
// is merely the start of a longer one. A null list, which eglQueryString returns on failure,
// counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) {
        return false;
    }
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) {
            return true;
        }
    }
    return false;
}
}  // namespace

// Each step that fails undoes the earlier ones by hand, because no HeadlessContext owns the
// handles until the end. On success the new context is already current on the calling thread.
std::unique_ptr<HeadlessContext> HeadlessContext::Create(std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<HeadlessContext> {
        if (error) {
            *error = "headless drawing unavailable: " + why;
        }
        return nullptr;
    };
    // Asking without a display gives the client extensions. Where EGL does not support that, the
    // result is null, the surfaceless platform is passed over and the default display is tried.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    EGLDisplay display = EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Both checks are needed: eglGetProcAddress may return a pointer even for a function the
    // driver does not support.
    if (getPlatformDisplay && HasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (display == EGL_NO_DISPLAY) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);  // honours EGL_PLATFORM=surfaceless
    }
    if (display == EGL_NO_DISPLAY) {
        return fail("no EGL display (is Mesa's EGL installed? try EGL_PLATFORM=surfaceless)");
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        return fail(EglError("eglInitialize"));
    }
    const char* ext = eglQueryString(display, EGL_EXTENSIONS);
    // The context is made current below with EGL_NO_SURFACE for both drawing and reading, which
    // needs this extension.
    if (!HasExtension(ext, "EGL_KHR_surfaceless_context")) {
        eglTerminate(display);
        return fail("the EGL driver lacks EGL_KHR_surfaceless_context");
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        eglTerminate(display);
        return fail(EglError("eglBindAPI(OpenGL ES)"));
    }
    // The surface type is set to 0 on purpose: left out, it defaults to EGL_WINDOW_BIT and would
    // rule out configs that cannot draw to windows, though no window is used.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    EGLConfig* chosen = nullptr;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        chosen = nullptr;  // some drivers need no config at all (EGL_KHR_no_config_context)
    } else {
        chosen = &config;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context =
        eglCreateContext(display, chosen ? *chosen : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        // The message is built before eglTerminate, which would replace the error code.
        std::string why = EglError("eglCreateContext(OpenGL ES 3.0)");
        eglTerminate(display);
        return fail(why);
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        std::string why = EglError("eglMakeCurrent");
        eglDestroyContext(display, context);
        eglTerminate(display);
        return fail(why);
    }
    std::unique_ptr<HeadlessContext> out(new HeadlessContext());
    out->display_ = display;
    out->context_ = context;
    return out;
}

// The context is released first because EGL puts off destroying a context for as long as it is
// current.
HeadlessContext::~HeadlessContext() {
    if (display_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }
}

void HeadlessContext::MakeCurrent() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

// glGetString returns null when no context is current; that becomes an empty name.
std::string HeadlessContext::rendererName() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

#else
// A page draws only into its canvas: there is no context without one.
std::unique_ptr<HeadlessContext> HeadlessContext::Create(std::string* error) {
    if (error) {
        *error = "no drawing without a window in the browser";
    }
    return nullptr;
}

HeadlessContext::~HeadlessContext() = default;

// Create never returns an object in the browser, so there is no context to switch to.
void HeadlessContext::MakeCurrent() {}

std::string HeadlessContext::rendererName() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}
#endif

// Needs a current context. Sides from 1 to 8192 are accepted, and the check comes before any GL
// call. Afterwards framebuffer 0 is bound, whether or not the target is complete, so call Bind
// before drawing.
std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height, int samples,
                                                         std::string* error) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        if (error) {
            *error =
                "offscreen size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        }
        return nullptr;
    }
    std::unique_ptr<OffscreenTarget> t(new OffscreenTarget());
    t->width_ = width;
    t->height_ = height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Requests of 0 or 1 mean no multisampling, and larger ones are capped: 8 becomes 4 where the
    // driver's limit is 4. With 0 samples the multisample storage calls below make ordinary
    // renderbuffers, so both cases share the same code.
    t->samples_ = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;

    glGenFramebuffers(1, &t->drawFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->drawFbo_);
    glGenRenderbuffers(1, &t->colorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->colorRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, t->samples_, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->colorRb_);
    glGenRenderbuffers(1, &t->depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, t->samples_, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depthRb_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // glReadPixels cannot read a multisampled framebuffer, so a second, single-sample one is made
    // for ReadPixels to resolve into. It has the same RGBA8 format, as ES 3.0 requires for a
    // resolve, and no depth, since only colour is copied.
    if (status == GL_FRAMEBUFFER_COMPLETE && t->samples_ > 0) {
        glGenFramebuffers(1, &t->resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, t->resolveFbo_);
        glGenRenderbuffers(1, &t->resolveRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, t->resolveRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->resolveRb_);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "offscreen framebuffer incomplete (status 0x%04x)", status);
            *error = buf;
        }
        // Returning drops `t`, whose destructor deletes the names generated so far.
        return nullptr;
    }
    return t;
}

// Needs the context that made the objects to be current. GL skips names that are 0.
OffscreenTarget::~OffscreenTarget() {
    GLuint fbos[] = {drawFbo_, resolveFbo_};
    GLuint rbs[] = {colorRb_, depthRb_, resolveRb_};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, rbs);
}

void OffscreenTarget::Bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glViewport(0, 0, width_, height_);
}

// Framebuffer 0 is the context's default one, the window's own where there is a window.
void OffscreenTarget::BindWindow(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

// Leaves drawFbo_ bound for both drawing and reading, so drawing can go on into the same target;
// the viewport is not changed.
std::vector<uint8_t> OffscreenTarget::ReadPixels() {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // Source and destination rectangles are identical because ES 3.0 refuses to resolve
        // samples while scaling or moving the picture.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    }
    std::vector<uint8_t> out = ReadBoundFramebuffer(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    return out;
}

// Reads whatever is bound as the read framebuffer, so the caller binds it first and keeps the size
// within it.
std::vector<uint8_t> ReadBoundFramebuffer(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom-up; pictures are stored top-down.
    size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in and stops at the middle: with a height of 5, rows 0 and 4 and
    // rows 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + y * stride;
        uint8_t* b = pixels.data() + (height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;  // the picture is opaque; blending may have left the alpha below one
    }
    return pixels;
}

// The size check comes first because the PNG writer gets a bare pointer and would read width *
// height * 4 bytes whatever the vector holds. Rows are expected top-down without padding, as
// ReadBoundFramebuffer returns them.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
    if (rgba.size() != static_cast<size_t>(width) * height * 4) {
        if (error) {
            *error = path + ": picture size does not match its pixels";
        }
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) {
            *error = path + ": cannot write the PNG file";
        }
        return false;
    }
    return true;
}

}  // namespace engine
