/*
 * Times frames as a chain of clock marks and sums them up. Begin takes the first mark, each AddLap
 * charges the time since the previous mark to a phase, and End folds the finished frame into the
 * totals, the worst values and a ring of recent samples. Times stay in whole nanoseconds while
 * they are added up and become milliseconds only for samples and results. Averages and worst
 * values cover every frame counted since Reset, whereas History and FramesPerSecond see only the
 * ring.
 */
#include "platform/core/FrameProfile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace engine {

namespace {

constexpr double kNsPerMs = 1e6;

double Ms(uint64_t ns) {
    return static_cast<double>(ns) / kNsPerMs;
}

double AverageMs(uint64_t totalNs, uint64_t frames) {
    // With no frames counted the average is 0 instead of a division by zero.
    return frames == 0 ? 0.0 : Ms(totalNs) / static_cast<double>(frames);
}

}  // namespace

const char* ProfilePhaseName(ProfilePhase phase) {
    switch (phase) {
        case ProfilePhase::Input:
            return "input";
        case ProfilePhase::Physics:
            return "physics steps";
        case ProfilePhase::Navigation:
            return "navigation";
        case ProfilePhase::Behaviours:
            return "behaviours";
        case ProfilePhase::Routines:
            return "routines";
        case ProfilePhase::Tweens:
            return "tweens";
        case ProfilePhase::Animation:
            return "animation";
        case ProfilePhase::Destroys:
            return "destroys";
        case ProfilePhase::SceneLoads:
            return "scene loads";
        case ProfilePhase::Interface:
            return "interface";
        case ProfilePhase::Drawing:
            return "drawing";
    }
    // Reached only by a value outside the enum, since each phase returns above.
    return "?";
}

uint64_t FrameProfile::SteadyNanoseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

void FrameProfile::Reset() {
    // Closing the running frame keeps its later laps and its end from being counted into the fresh
    // figures. Whether the profile is enabled, and its clock, stay as they are.
    open_ = false;
    frames_ = 0;
    totalNs_ = {};
    worstNs_ = {};
    wholeTotalNs_ = 0;
    wholeWorstNs_ = 0;
    worstFrame_ = 0;
    historyNext_ = 0;
    historySize_ = 0;
}

void FrameProfile::Begin(uint64_t frameNumber) {
    open_ = true;
    frameNumber_ = frameNumber;
    current_ = {};
    // One clock reading serves both, so the first lap starts exactly where the whole frame does.
    frameBegin_ = lastMark_ = clock_();
}

void FrameProfile::AddLap(ProfilePhase phase) {
    const uint64_t now = clock_();
    // Adds instead of assigning, because a phase may be marked several times in a frame. Laps of 2
    // ms and 3 ms for one phase give 5 ms.
    current_[static_cast<size_t>(phase)] += now - lastMark_;
    lastMark_ = now;
}

void FrameProfile::End() {
    open_ = false;
    const uint64_t whole = clock_() - frameBegin_;  // time after the last lap belongs to no phase
    ++frames_;
    Sample& sample = history_[static_cast<size_t>(historyNext_)];
    sample.frame = frameNumber_;
    sample.beginNs = frameBegin_;
    for (size_t i = 0; i < current_.size(); ++i) {
        totalNs_[i] += current_[i];
        worstNs_[i] = std::max(worstNs_[i], current_[i]);
        sample.ms[i] = static_cast<float>(Ms(current_[i]));
    }
    sample.totalMs = static_cast<float>(Ms(whole));
    wholeTotalNs_ += whole;
    // The test for the first frame makes its number count even if it measured 0 ns, which would
    // not exceed the initial worst.
    if (frames_ == 1 || whole > wholeWorstNs_) {  // the first of equally slow frames
        wholeWorstNs_ = whole;
        worstFrame_ = frameNumber_;
    }
    // Once the ring is full, the next slot is the one holding the oldest frame, which is then
    // overwritten.
    historyNext_ = (historyNext_ + 1) % kHistoryFrames;
    historySize_ = std::min(historySize_ + 1, kHistoryFrames);
}

FrameProfile::Figure FrameProfile::phase(ProfilePhase p) const {
    const auto i = static_cast<size_t>(p);
    return {AverageMs(totalNs_[i], frames_), Ms(worstNs_[i])};
}

FrameProfile::Figure FrameProfile::whole() const {
    return {AverageMs(wholeTotalNs_, frames_), Ms(wholeWorstNs_)};
}

const FrameProfile::Sample& FrameProfile::History(int framesAgo) const {
    framesAgo = std::clamp(framesAgo, 0, std::max(historySize_ - 1, 0));
    // historyNext_ is one past the latest sample. The added multiple keeps the left side of % from
    // going negative: with historyNext_ 0 in a full ring, framesAgo 0 gives 479 % 240 = 239 and
    // framesAgo 239 gives 240 % 240 = 0.
    const int slot = (historyNext_ - 1 - framesAgo + 2 * kHistoryFrames) % kHistoryFrames;
    return history_[static_cast<size_t>(slot)];
}

double FrameProfile::FramesPerSecond() const {
    if (historySize_ < 2) {
        return 0.0;
    }
    const uint64_t latest = History(0).beginNs;
    constexpr uint64_t kWindowNs = 1'000'000'000;
    int counted = 1;
    uint64_t oldest = latest;
    // Walks back from the latest frame while frames began at most one second before it, so a slow
    // spell further back does not weigh on the rate.
    while (counted < historySize_ && latest - History(counted).beginNs <= kWindowNs) {
        oldest = History(counted).beginNs;
        ++counted;
    }
    // Equal begin times, possible with a clock advanced by hand, would divide by zero below.
    if (counted < 2 || latest == oldest) {
        return 0.0;
    }
    // Counts the gaps between beginnings, not the frames: begins at 0, 20 and 40 ms are three
    // frames but two gaps in 40 ms, which gives 50.
    return static_cast<double>(counted - 1) * 1e9 / static_cast<double>(latest - oldest);
}

std::string FrameProfile::Table() const {
    std::string out;
    char line[128];
    const Figure all = whole();
    std::snprintf(line, sizeof line, "frame profile: %llu frames, worst frame %llu (%.3f ms)\n",
                  static_cast<unsigned long long>(frames_), static_cast<unsigned long long>(worstFrame_),
                  all.worstMs);
    out += line;
    // The widths match the row format below, so the columns line up; a new phase name longer than
    // 14 characters would push its row out of line.
    std::snprintf(line, sizeof line, "  %-14s %11s %10s\n", "phase", "average ms", "worst ms");
    out += line;
    for (int i = 0; i < kProfilePhaseCount; ++i) {
        const Figure f = phase(static_cast<ProfilePhase>(i));
        std::snprintf(line, sizeof line, "  %-14s %11.3f %10.3f\n",
                      ProfilePhaseName(static_cast<ProfilePhase>(i)), f.averageMs, f.worstMs);
        out += line;
    }
    std::snprintf(line, sizeof line, "  %-14s %11.3f %10.3f\n", "whole frame", all.averageMs, all.worstMs);
    out += line;
    return out;
}

}  // namespace engine
