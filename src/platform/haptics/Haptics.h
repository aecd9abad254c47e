#pragma once
// The haptics library: plays one pulse of a feedback kind on the device.
// Without a haptic device the default back end writes each pulse to the log;
// tests install a recording back end.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace engine {

/// The library's feedback kinds; the numbers are fixed.
enum class HapticKind : int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

/// "success", "rigid impact", ...; the number for a value outside the list.
std::string ToString(HapticKind kind);

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    /// One pulse of `kind`; `allowVibrationFallback` lets a device without that kind buzz plainly instead.
    virtual void Play(HapticKind kind, bool allowVibrationFallback) = 0;
};

/// Writes "haptic pulse: <kind>" information lines.
class LoggingHapticsBackend : public HapticsBackend {
public:
    void Play(HapticKind kind, bool allowVibrationFallback) override;
};

/// Keeps every pulse with the game time it was played at.
class RecordingHapticsBackend : public HapticsBackend {
public:
    struct Pulse {
        HapticKind kind;
        bool allowVibrationFallback;
        double time;
    };
    void Play(HapticKind kind, bool allowVibrationFallback) override;
    const std::vector<Pulse>& pulses() const { return pulses_; }

private:
    std::vector<Pulse> pulses_;
};

/// The world's haptics back end (logging unless another is installed).
class HapticsSystem : public WorldSystem {
public:
    explicit HapticsSystem(World&) : backend_(std::make_unique<LoggingHapticsBackend>()) {}
    void SetBackend(std::unique_ptr<HapticsBackend> backend) { backend_ = std::move(backend); }
    HapticsBackend& backend() { return *backend_; }
    void Play(HapticKind kind, bool allowVibrationFallback) { backend_->Play(kind, allowVibrationFallback); }

private:
    std::unique_ptr<HapticsBackend> backend_;
};

namespace Haptics {
/// Plays one pulse through the current world's back end.
void Play(HapticKind kind, bool allowVibrationFallback);
/// Installs `backend` and returns it (for tests: `auto& rec = Haptics::Install<RecordingHapticsBackend>()`).
template <class B>
B& Install() {
    auto backend = std::make_unique<B>();
    B& ref = *backend;
    World::Current().GetSystem<HapticsSystem>().SetBackend(std::move(backend));
    return ref;
}
}  // namespace Haptics

}  // namespace engine
