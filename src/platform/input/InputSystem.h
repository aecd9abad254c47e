#pragma once
// Samples the primary pointer at the start of every frame. Pointer events come
// from the window (the app hands SDL events to HandleSdlEvent), from a replay
// file (LoadReplay), or from tests (Inject). Events wait in a queue until the
// next sample; one sample applies queued events up to the second change of the
// button, so a press and a release that arrive together are seen in two
// frames: every press is held for at least one frame and then released.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/PointerEvent.h"
#include "platform/input/Replay.h"
#include "platform/math/Vector.h"

union SDL_Event;

namespace engine {

class InputSystem : public WorldSystem {
public:
    explicit InputSystem(World& world) : world_(world) {}

    bool pointerDown() const { return down_; }
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }
    /// True with pointerUp when the release was not the user's (ReleasePointer): presses are dropped.
    bool pointerCancelled() const { return cancelled_; }
    Vector2 pointerPosition() const { return position_; }

    /// Queues an event for the next sample (tests and scripted input).
    void Inject(PointerEvent event) { queue_.push_back(event); }
    void InjectDown(Vector2 pixel) { Inject({PointerEventType::Down, pixel}); }
    void InjectMove(Vector2 pixel) { Inject({PointerEventType::Move, pixel}); }
    void InjectUp(Vector2 pixel) { Inject({PointerEventType::Up, pixel}); }

    /// Plays these events back, each queued at the sample of its frame (world frame count).
    void SetReplay(std::vector<ReplayEvent> events);
    /// ReadReplayFile (pixel positions within the view size set now), then SetReplay. Throws ReplayError.
    void LoadReplay(const std::string& path) { SetReplay(ReadReplayFile(path, viewPixels_)); }
    /// Replay events not yet queued.
    size_t pendingReplayEvents() const { return replay_.size() - replayNext_; }

    /// The view size, for turning window coordinates into view pixels: `windowPoints` is the window size
    /// SDL reports mouse positions in, `viewPixels` the drawable size (they differ on high-DPI screens).
    void SetViewSize(Vector2 windowPoints, Vector2 viewPixels);
    /// Takes the pointer events out of one SDL event (mouse left button and motion, fingers), and lets go
    /// of the pointer when the window loses focus, is hidden or minimised, or the app goes to the
    /// background or is ending; other events are ignored. Returns true when the event concerned the
    /// pointer.
    bool HandleSdlEvent(const SDL_Event& event);
    /// Lets go of the pointer (a cancelled release is queued where it is) and forgets which finger or
    /// mouse button held it, so that the next press of any finger or of the mouse is the pointer again.
    void ReleasePointer();
    /// Whether finger `fingerId` of touch device `touchId` is still down. A finger whose release was lost
    /// is let go when another finger goes down and this says it is gone. The default asks SDL, and says
    /// yes when SDL tracks no touch device.
    using FingerQuery = std::function<bool(int64_t touchId, int64_t fingerId)>;
    void SetFingerQuery(FingerQuery query) { fingerQuery_ = std::move(query); }

    void OnSampleInput() override;

    static InputSystem& Current() { return World::Current().GetSystem<InputSystem>(); }

private:
    Vector2 FromWindow(float x, float y) const;

    World& world_;
    std::deque<PointerEvent> queue_;
    std::vector<ReplayEvent> replay_;
    size_t replayNext_ = 0;

    bool down_ = false;
    bool held_ = false;
    bool up_ = false;
    bool cancelled_ = false;
    Vector2 position_;

    Vector2 windowPoints_{540.0f, 960.0f};
    Vector2 viewPixels_{540.0f, 960.0f};
    // The finger that is the primary pointer while it is down; mouse events are ignored meanwhile.
    bool fingerActive_ = false;
    int64_t touch_ = 0;
    int64_t finger_ = 0;
    bool mouseDown_ = false;
    FingerQuery fingerQuery_;
};

}  // namespace engine
