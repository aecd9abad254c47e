/*
 * Formats numbers as short text, picks random integers around exclusions, adds a 2D vector onto a
 * chosen axis pair and delays calls. ChipsText walks the suffix table from its largest threshold
 * down and writes its digits through FloatText, while Run hands the RunTask coroutine to a
 * behaviour. The suffix table is constant once built, so the formatting keeps no state between
 * calls.
 */
#include "foundation/Extension.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Routine.h"

namespace bulwark::foundation {

namespace Extension {

const std::map<int32_t, std::string>& abbrevations() {
    static const std::map<int32_t, std::string> table{{1000, "K"}, {1000000, "M"}, {1000000000, "B"}};
    return table;
}

namespace {

const char* AxisName(Vector3Axis axes) {
    switch (axes) {
        case Vector3Axis::None:
            return "None";
        case Vector3Axis::X:
            return "X";
        case Vector3Axis::Y:
            return "Y";
        case Vector3Axis::Z:
            return "Z";
        case Vector3Axis::XY:
            return "XY";
        case Vector3Axis::XZ:
            return "XZ";
        case Vector3Axis::YZ:
            return "YZ";
        case Vector3Axis::XYZ:
            return "XYZ";
    }
    // Reached only by a number outside the enum; Add then logs the number itself.
    return nullptr;
}

// The plain text form of a float: whole numbers as digits, others in their shortest exact form.
std::string FloatText(float value) {
    // Infinity and magnitudes from 1e15 up fail the second test and NaN the first, so they take
    // the to_chars path.
    if (value == std::floor(value) && std::fabs(value) < 1e15f) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
        // Negative zero would otherwise print its sign.
        return std::string(buf) == "-0" ? "0" : buf;
    }
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// Routine of Run: wait, then call once.
engine::Routine RunTask(float delay, Task task) {
    co_await engine::Wait{delay};
    task();
}

}  // namespace

engine::Vector3 Add(engine::Vector3 v, engine::Vector2 add, Vector3Axis axes) {
    switch (axes) {
        case Vector3Axis::XY:
            return {v.x + add.x, v.y + add.y, v.z};
        case Vector3Axis::XZ:
            // The 2D y lands on z: (1, 2, 3) plus (10, 20) gives (11, 2, 23).
            return {v.x + add.x, v.y, v.z + add.y};
        case Vector3Axis::YZ:
            return {v.x, v.y + add.x, v.z + add.y};
        default: {
            const char* name = AxisName(axes);
            std::string shown = name ? name : std::to_string(static_cast<int32_t>(axes));
            engine::Log::Warning(shown + " is not with Add(Vector2, Vector3Axis)");
            return {};
        }
    }
}

std::string ChipsText(float number) {
    const auto& table = abbrevations();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        float t = static_cast<float>(it->first);
        if (std::fabs(number) >= t) {
            float r = std::fmod(number, t);
            float w = (number - r) / t;
            // Hundredths of the unit, cut rather than rounded: 1050 leaves r = 50, and 50 / 10
            // gives 5.
            float f = std::floor(r / static_cast<float>(it->first / 100));
            // Without the padding zero, 1050 would read "1.5K" instead of "1.05K".
            std::string fraction = f < 10.0f ? "0" + FloatText(f) : FloatText(f);
            return FloatText(w) + "." + fraction + it->second;
        }
    }
    return FloatText(number);
}

int32_t RandomIndex(int32_t start, int32_t end, const std::vector<int32_t>& exclude) {
    // One draw picks the k-th candidate as if the candidates were listed in order; stepping over the
    // excluded values at or below it finds that candidate, so the cost is in the exclusions, not the range.
    if (end < start) {
        throw std::out_of_range("RandomIndex: the range [" + std::to_string(start) + ", " +
                                std::to_string(end) + "] is empty");
    }
    std::vector<int32_t> excluded;
    for (int32_t e : exclude) {
        // Values outside the range are dropped, as each one kept lowers the candidate count.
        if (e >= start && e <= end) {
            excluded.push_back(e);
        }
    }
    std::sort(excluded.begin(), excluded.end());
    // A repeated value would be subtracted twice from the count and stepped over twice in the
    // walk.
    excluded.erase(std::unique(excluded.begin(), excluded.end()), excluded.end());
    // Widened to 64 bits because the full int32 range holds 2^32 values.
    const uint64_t count = static_cast<uint64_t>(int64_t{end} - start + 1) - excluded.size();
    if (count == 0) {
        throw std::out_of_range("RandomIndex: every value of [" + std::to_string(start) + ", " +
                                std::to_string(end) + "] is excluded");
    }
    int64_t value = start + static_cast<int64_t>(engine::Random::Index(count));
    // For [1, 5] without 2 and 4, a draw of 2 starts at 3, steps over 2 to 4, then over 4 to 5,
    // the third candidate. Ascending order is what lets the walk stop at the first larger value.
    for (int32_t e : excluded) {
        if (e > value) {
            break;
        }
        ++value;
    }
    return static_cast<int32_t>(value);
}

void Run(engine::Behaviour& behaviour, float delay, Task task) {
    // The coroutine takes both arguments by value, so the task outlives this call while it waits.
    behaviour.StartRoutine(RunTask(delay, std::move(task)));
}

}  // namespace Extension

}  // namespace bulwark::foundation
