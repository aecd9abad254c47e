#include "platform/render/gles/GpuRenderer.h"

namespace engine {

struct GpuRenderer::State {};

GpuRenderer::GpuRenderer() : s_(std::make_unique<State>()) {}
GpuRenderer::~GpuRenderer() = default;

bool GpuRenderer::Init(std::string* error) {
    if (error) {
        *error = "drawing back end not built yet";
    }
    return false;
}

RenderStats GpuRenderer::DrawFrame(World&, RenderWorld&, const Batch2D&) {
    return {};
}

}  // namespace engine
