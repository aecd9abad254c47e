#pragma once
// The OpenGL ES 3.0 back end of the render world. Internal to the drawing
// layer: game code and the interface layer use RenderWorld and Batch2D.

#include <memory>
#include <string>

#include "platform/render/RenderWorld.h"

namespace engine {

class GpuRenderer {
public:
    GpuRenderer();
    ~GpuRenderer();
    GpuRenderer(const GpuRenderer&) = delete;
    GpuRenderer& operator=(const GpuRenderer&) = delete;

    /// Compiles shaders and builds meshes in the current context; false with `error` on failure.
    bool Init(std::string* error);
    /// Draws one frame into the bound framebuffer at the render world's screen size.
    RenderStats DrawFrame(World& world, RenderWorld& renderWorld, const Batch2D& overlay);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace engine
