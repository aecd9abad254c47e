#pragma once
// Gives the view to the game camera or to the interface camera by swapping
// their priorities (the highest priority shows).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/VirtualCamera.h"

namespace bulwark::flow {

class CameraController : public engine::Behaviour {
public:
    /// Priority of the camera that has the view.
    static constexpr int kFocusedPriority = 11;
    /// Priority of the camera that gives the view away.
    static constexpr int kUnfocusedPriority = 10;

    /// The game camera.
    engine::Ref<engine::VirtualCamera> gameCam;
    /// The interface camera.
    engine::Ref<engine::VirtualCamera> uiCam;

    /// Game camera 11, interface camera 10.
    void FocusGameCamera();
    /// Game camera 10, interface camera 11.
    void FocusUIcamera();
};

}  // namespace bulwark::flow
