#pragma once
// The drawing layer's part of the frame. Each frame, in the draw phase, it
// places the virtual cameras and gives the live one's view to the main camera;
// when a drawing context is attached it then draws the scene (sky, lit meshes
// with one directional light and its shadow map, fog, particles) and the
// interface overlays into the bound framebuffer. Without a context only the
// cameras move, so game logic and tests run the same with or without drawing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/Batch2D.h"
#include "platform/render/DrawnPoseTable.h"
#include "platform/render/Quality.h"

namespace engine {

class GpuRenderer;
class VirtualCamera;

/// Scene-wide look: sky, ambient light, fog, shadows, camera blends.
struct RenderSettings {
    Color skyTop{0.30f, 0.56f, 0.92f, 1.0f};
    Color skyHorizon{0.80f, 0.91f, 1.0f, 1.0f};
    /// Colour below the horizon line, where no ground hides it (the fog colour, so that ground fades into
    /// it).
    Color skyGround{0.80f, 0.91f, 1.0f, 1.0f};
    /// Ambient light from above and from below, blended by each surface's facing.
    Color ambientSky{0.46f, 0.50f, 0.60f, 1.0f};
    Color ambientGround{0.30f, 0.28f, 0.26f, 1.0f};
    bool fog = true;
    Color fogColor{0.80f, 0.91f, 1.0f, 1.0f};
    /// Fog begins and is complete at these distances from the camera, world units.
    float fogStart = 35.0f;
    float fogEnd = 140.0f;
    /// Shadows are drawn within this distance of the camera, world units.
    float shadowDistance = 40.0f;
    /// The largest shadow map this scene asks for, edge in texels (256..4096); the quality setting may
    /// give it less.
    int shadowMapSize = 2048;
    /// Seconds the main camera takes to move from one live virtual camera to the next (0 = cut).
    float cameraBlendSeconds = 0.5f;
};

/// Counters of the last drawn frame.
struct RenderStats {
    int drawCalls = 0;
    /// Mesh pieces drawn (instances), and the instanced draws they took.
    int meshes = 0;
    int meshBatches = 0;
    /// Triangles of the meshes drawn in the view and into the shadow map.
    int triangles = 0;
    int shadowTriangles = 0;
    /// Mesh pieces drawn into the shadow map, and the shadow map's edge in texels (0 = no shadows).
    int shadowCasters = 0;
    int shadowMapSize = 0;
    int particles = 0;
    int trailSegments = 0;
    int overlayQuads = 0;
};

class RenderWorld : public WorldSystem {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    explicit RenderWorld(World& world);
    ~RenderWorld() override;

    /// The scene's look (set by a RenderSettingsComponent or by code).
    RenderSettings settings;
    /// How much work drawing may take (set by the app from the player's choice; scenes leave it alone).
    RenderQuality quality = QualityPreset(kDefaultQualityLevel);

    /// Size of the view in pixels; cameras and the overlay batch use it. Both at least 1.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // ---- Cameras ----
    /// The virtual camera driving the main camera after the last update, or nullptr.
    VirtualCamera* liveCamera() const;
    /// The active, enabled virtual camera with the highest priority (ties: the most recently enabled).
    VirtualCamera* ChooseLiveCamera() const;
    /// Places every virtual camera for `dt` seconds and moves the main camera. Runs in every OnDraw.
    void UpdateCameras(float dt);

    // ---- Interface overlays ----
    using OverlayDraw = std::function<void(Batch2D&)>;
    /// Adds a callback that records flat drawing over the scene each drawn frame; lower `order` draws
    /// first. Returns an id for RemoveOverlay.
    int AddOverlay(OverlayDraw draw, int order = 0);
    void RemoveOverlay(int id);
    /// Records every overlay into `batch` (sized to the screen), as a drawn frame would.
    void RecordOverlays(Batch2D& batch);

    // ---- Drawn poses ----
    /// Asks the world's drawn-pose sources (core/DrawnPoses.h) where their objects are drawn this frame.
    /// Runs in every OnDraw, before drawing.
    void UpdateDrawnPoses();
    /// The poses of the last update: where pieces are drawn when that differs from their transforms.
    const DrawnPoseTable& drawnPoses() const { return drawnPoses_; }
    /// Moves every enabled trail on to this frame, where its object is drawn. Runs in every OnDraw, after
    /// UpdateDrawnPoses.
    void UpdateTrails();

    // ---- Drawing ----
    /// Makes the drawing resources in the OpenGL ES 3 context current on this thread. On failure returns
    /// false and sets `error` to one line.
    bool AttachGpu(std::string* error = nullptr);
    /// Frees the drawing resources; call while their context is still current.
    void DetachGpu();
    bool hasGpu() const { return gpu_ != nullptr; }
    /// Draws the scene and the overlays now into the bound framebuffer (screen size).
    void Render();
    const RenderStats& lastStats() const { return stats_; }

    void OnDraw() override;

private:
    struct Overlay {
        int id = 0;
        int order = 0;
        OverlayDraw draw;
    };

    World& world_;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    std::unique_ptr<GpuRenderer> gpu_;
    RenderStats stats_;
    Batch2D overlayBatch_;
    DrawnPoseTable drawnPoses_;
    std::vector<DrawnPose> poseScratch_;
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;

    ObjectId live_{};
    // Camera blend from the previous live camera's view.
    bool blending_ = false;
    float blendTime_ = 0.0f;
    Vector3 blendFromPosition_{};
    Quaternion blendFromRotation_{};
    float blendFromFov_ = 60.0f;
};

}  // namespace engine
