/*
 * Runs the drawing end of a world's frame. The main camera is steered by the live virtual camera,
 * which is remembered by id between frames so that a change of choice can start a blend. Overlays
 * are recorded into one batch that goes to the GPU renderer along with the world. Without an
 * attached GPU, cameras, poses and trails still advance and only the drawing is skipped.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/render/gles/GpuRenderer.h"

namespace engine {

RenderWorld::RenderWorld(World& world) : world_(world) {}

RenderWorld::~RenderWorld() = default;

void RenderWorld::SetScreenSize(int width, int height) {
    // Kept at 1 or more, so a window reporting 0 by 0 still gives a size that can be divided by.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

VirtualCamera* RenderWorld::liveCamera() const {
    return dynamic_cast<VirtualCamera*>(ObjectTable::Resolve(live_));
}

VirtualCamera* RenderWorld::ChooseLiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* vc : world_.FindAll<VirtualCamera>()) {
        if (!vc->enabled()) {
            continue;
        }
        // At equal priority the later enable stamp wins: of two cameras at priority 10 with stamps
        // 3 and 7, the one with 7 is chosen.
        if (!best || vc->priority > best->priority ||
            (vc->priority == best->priority && vc->enableStamp() > best->enableStamp())) {
            best = vc;
        }
    }
    return best;
}

void RenderWorld::UpdateCameras(float dt) {
    for (VirtualCamera* vc : world_.FindAll<VirtualCamera>()) {
        if (vc->enabled()) {
            vc->UpdatePlacement(dt);
        }
    }
    VirtualCamera* chosen = ChooseLiveCamera();
    Camera* cam = Camera::main();
    VirtualCamera* previous = liveCamera();
    if (chosen != previous) {
        // Blend only from one live camera to another, not on the very first choice.
        blending_ =
            previous != nullptr && chosen != nullptr && cam != nullptr && settings.cameraBlendSeconds > 0.0f;
        // Starts from where the main camera is now, not from the previous virtual camera, so a
        // switch in the middle of a blend carries on without a jump.
        if (blending_) {
            blendTime_ = 0.0f;
            blendFromPosition_ = cam->transform().position();
            blendFromRotation_ = cam->transform().rotation();
            blendFromFov_ = cam->fieldOfView;
        }
        live_ = chosen ? chosen->id() : ObjectId{};
    }
    // With no virtual camera to follow, the main camera keeps its pose and field of view.
    if (!chosen || !cam) {
        return;
    }
    Vector3 p = chosen->transform().position();
    Quaternion q = chosen->transform().rotation();
    float fov = chosen->fieldOfView;
    if (blending_) {
        blendTime_ += dt;
        float t = Mathf::Clamp01(blendTime_ / settings.cameraBlendSeconds);
        // With a blend of 2 seconds and 0.5 gone, t is 0.25 and s is 0.15625. The target is read
        // afresh each frame, so the blend lands on a moving camera.
        float s = t * t * (3.0f - 2.0f * t);  // ease in and out
        p = Vector3::Lerp(blendFromPosition_, p, s);
        q = Quaternion::Slerp(blendFromRotation_, q, s);
        fov = Mathf::Lerp(blendFromFov_, fov, s);
        if (t >= 1.0f) {
            blending_ = false;
        }
    }
    cam->transform().SetPositionAndRotation(p, q);
    cam->fieldOfView = fov;
}

int RenderWorld::AddOverlay(OverlayDraw draw, int order) {
    int id = nextOverlayId_++;
    overlays_.push_back({id, order, std::move(draw)});
    // The stable sort keeps overlays of equal order in the order they were added.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void RenderWorld::RemoveOverlay(int id) {
    overlays_.erase(
        std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
        overlays_.end());
}

void RenderWorld::RecordOverlays(Batch2D& batch) {
    batch.Begin({static_cast<float>(width_), static_cast<float>(height_)});
    // Copy: a callback may add or remove overlays.
    std::vector<Overlay> current = overlays_;
    for (const Overlay& o : current) {
        if (o.draw) {
            o.draw(batch);
        }
    }
}

bool RenderWorld::AttachGpu(std::string* error) {
    if (gpu_) {
        return true;
    }
    auto gpu = std::make_unique<GpuRenderer>();
    std::string why;
    if (!gpu->Init(&why)) {
        if (error) {
            *error = why;
        }
        return false;
    }
    // Stored only after Init succeeded, so a failed attach leaves gpu_ empty and can be tried
    // again.
    gpu_ = std::move(gpu);
    return true;
}

void RenderWorld::DetachGpu() {
    gpu_.reset();
}

void RenderWorld::Render() {
    if (!gpu_) {
        return;
    }
    world_.profile().Lap(ProfilePhase::Drawing);  // the cameras, placed before this
    RecordOverlays(overlayBatch_);
    world_.profile().Lap(ProfilePhase::Interface);
    stats_ = gpu_->DrawFrame(world_, *this, overlayBatch_);
}

void RenderWorld::UpdateDrawnPoses() {
    const DrawnPoses* sources = world_.FindSystem<DrawnPoses>();
    if (!sources || sources->empty()) {
        // Without this, poses from an earlier frame would stay in use after their sources are
        // gone.
        drawnPoses_.Clear();
        return;
    }
    sources->Collect(poseScratch_);
    drawnPoses_.Set(poseScratch_);
}

void RenderWorld::UpdateTrails() {
    for (TrailRenderer* trail : world_.FindAll<TrailRenderer>()) {
        if (trail->enabled()) {
            trail->Advance(drawnPoses_.Position(trail->transform()), world_.time());
        }
    }
}

// The order matters: trails read the drawn poses, and Render needs this frame's cameras, poses and
// trails in place.
void RenderWorld::OnDraw() {
    UpdateCameras(world_.deltaTime());
    UpdateDrawnPoses();
    UpdateTrails();
    Render();
}

}  // namespace engine
