/*
 * Each call writes both priorities, so the result does not depend on which camera had the view.
 */
#include "flow/CameraController.h"

namespace bulwark::flow {

void CameraController::FocusGameCamera() {
    gameCam->priority = kFocusedPriority;
    uiCam->priority = kUnfocusedPriority;
}

void CameraController::FocusUIcamera() {
    gameCam->priority = kUnfocusedPriority;
    uiCam->priority = kFocusedPriority;
}

}  // namespace bulwark::flow
