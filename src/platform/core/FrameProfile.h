#pragma once
// Where a frame's time goes. The world marks the end of each part of its frame (a lap) on a steady
// clock; the profile adds each lap to its phase, keeps the average and the worst milliseconds of every
// phase and of whole frames, and the last few seconds of frames for a graph. Off, each mark is one branch
// and the clock is never read; the profile only reads time, so it never changes what a frame does.
//
//   world.profile().SetEnabled(true);
//   ... frames ...
//   std::puts(world.profile().Table().c_str());

#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// The parts of a frame the profile tells apart, in frame order.
enum class ProfilePhase : uint8_t {
    Input,       ///< input systems read the pointer (the interface routes it)
    Physics,     ///< fixed steps: OnPhysicsStep, simulation, contacts, physics-step waits
    Navigation,  ///< systems that move things after OnFrame (navigation agents)
    Behaviours,  ///< OnStart, OnFrame and OnLateFrame
    Routines,    ///< routines and invokes that are due
    Tweens,      ///< tween update
    Animation,   ///< animators
    Destroys,    ///< end-of-frame destroys and freeing
    SceneLoads,  ///< a scene replacing the loaded ones (at the end of a frame or before the next)
    Interface,   ///< the interface records its quads (only in drawn frames)
    Drawing,     ///< cameras, and drawing the scene when a drawing context is attached
};
inline constexpr int kProfilePhaseCount = 11;

/// The phase's name as the profile's table prints it ("physics steps").
const char* ProfilePhaseName(ProfilePhase phase);

class FrameProfile {
public:
    /// Nanoseconds on a clock that never goes back.
    using Clock = uint64_t (*)();
    static uint64_t SteadyNanoseconds();

    /// Frames the graph history holds (four seconds at 60 frames a second).
    static constexpr int kHistoryFrames = 240;

    /// Starts or stops timing. Frames already counted are kept (Reset forgets them); a frame begun while
    /// off is not timed even if the profile is switched on during it.
    void SetEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    /// Forgets every counted frame and the history.
    void Reset();
    /// Replaces the steady clock (tests use a clock they advance by hand).
    void SetClock(Clock clock) { clock_ = clock ? clock : &SteadyNanoseconds; }

    // ---- Marks: the world calls these; each is one branch while the profile is off ----
    /// A frame begins; `frameNumber` is the number World::frameCount() gives it.
    void BeginFrame(uint64_t frameNumber) {
        if (enabled_) [[unlikely]] {
            Begin(frameNumber);
        }
    }
    /// The time since the last mark of this frame belongs to `phase`.
    void Lap(ProfilePhase phase) {
        if (open_) [[unlikely]] {
            AddLap(phase);
        }
    }
    /// The frame is over: it is counted.
    void EndFrame() {
        if (open_) [[unlikely]] {
            End();
        }
    }
    /// The frame ended early (a callback threw): it is not counted.
    void DropFrame() { open_ = false; }

    // ---- Results ----
    struct Figure {
        double averageMs = 0.0;
        double worstMs = 0.0;
    };
    /// Frames counted since the last Reset.
    uint64_t frames() const { return frames_; }
    Figure phase(ProfilePhase p) const;
    /// Whole frames, from the beginning of World::Step to its end.
    Figure whole() const;
    /// The number of the slowest whole frame (0 when none was counted).
    uint64_t worstFrame() const { return worstFrame_; }

    /// The table a level author reads: average and worst milliseconds a frame per phase and for whole
    /// frames, and the worst frame's number.
    std::string Table() const;

    /// One counted frame of the history.
    struct Sample {
        uint64_t frame = 0;
        uint64_t beginNs = 0;                        ///< when the frame began, on the profile's clock
        std::array<float, kProfilePhaseCount> ms{};  ///< milliseconds of each phase
        float totalMs = 0.0f;
    };
    /// Frames in the history (at most kHistoryFrames).
    int historySize() const { return historySize_; }
    /// A frame of the history: 0 is the latest, historySize() - 1 the oldest.
    const Sample& History(int framesAgo) const;
    /// Frames a second over the last second of the history, from when the frames began (0 with fewer
    /// than two frames).
    double FramesPerSecond() const;

private:
    void Begin(uint64_t frameNumber);
    void AddLap(ProfilePhase phase);
    void End();

    bool enabled_ = false;
    bool open_ = false;  // a timed frame is running
    Clock clock_ = &SteadyNanoseconds;

    // The frame being timed.
    uint64_t frameNumber_ = 0;
    uint64_t frameBegin_ = 0;
    uint64_t lastMark_ = 0;
    std::array<uint64_t, kProfilePhaseCount> current_{};

    // Counted frames.
    uint64_t frames_ = 0;
    std::array<uint64_t, kProfilePhaseCount> totalNs_{};
    std::array<uint64_t, kProfilePhaseCount> worstNs_{};
    uint64_t wholeTotalNs_ = 0;
    uint64_t wholeWorstNs_ = 0;
    uint64_t worstFrame_ = 0;

    std::array<Sample, kHistoryFrames> history_{};
    int historyNext_ = 0;  // the slot the next frame goes to
    int historySize_ = 0;
};

}  // namespace engine
