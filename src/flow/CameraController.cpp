/*
 * Each call writes both priorities, so repeating one leaves the same camera on top.
 */
#include "flow/CameraController.h"

void CameraController::FocusGameCamera() {
    gameCam->priority = kFocusedPriority;
    uiCam->priority = kUnfocusedPriority;
}

void CameraController::FocusUIcamera() {
    gameCam->priority = kUnfocusedPriority;
    uiCam->priority = kFocusedPriority;
}
