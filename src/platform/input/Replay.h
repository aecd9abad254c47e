#pragma once
// Replay files: scripted pointer input, one JSON object a line.
//
//   {"frame":12,"type":"down","view":[0.5,0.84]}   a point of the view as fractions of its width and
//                                                  height, origin top-left (as in a screenshot)
//   {"frame":12,"type":"down","x":270,"y":154}     view pixels, origin bottom-left (as Input reports)
//
// "type" is "down", "move" or "up"; frames count from 1 (the first frame) and never decrease; blank lines
// are skipped. The fraction form plays the same at every view size; the pixel form ties a replay to one,
// and a position outside that view (0 to its width or height) is refused.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/PointerEvent.h"
#include "platform/math/Vector.h"

namespace engine {

/// One line of a replay: at the sample of frame `frame` (1 is the first frame), apply `event`.
struct ReplayEvent {
    uint64_t frame = 1;
    /// The event; its position is in view pixels, or in fractions of the view when `inViewFractions`.
    PointerEvent event;
    /// True when `event.position` holds fractions of the view (0..1 each, origin top-left).
    bool inViewFractions = false;

    /// The event as the pointer sees it in a view of `viewPixels` (width, height in pixels).
    PointerEvent At(Vector2 viewPixels) const;
};

/// A replay file that cannot be used; what() is "FILE:LINE: reason" or "FILE: reason".
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Largest replay file read: 16 MiB (hours of input).
inline constexpr std::uintmax_t kMaxReplayBytes = 16 * 1024 * 1024;
/// Largest distance of a pixel position from the origin.
inline constexpr double kMaxReplayPixels = 1e6;

/// Reads replay text (the format above). `source` names the file in errors. With `viewPixels` (width,
/// height), a pixel position outside the view is refused as a fraction outside 0..1 is. Throws ReplayError
/// only.
std::vector<ReplayEvent> ParseReplay(std::string_view text, const std::string& source,
                                     std::optional<Vector2> viewPixels = std::nullopt);
/// Reads a replay file: a regular file of at most kMaxReplayBytes. A missing file, a folder or a device is a
/// ReplayError too.
std::vector<ReplayEvent> ReadReplayFile(const std::string& path,
                                        std::optional<Vector2> viewPixels = std::nullopt);

}  // namespace engine
