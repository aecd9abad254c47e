#include "platform/core/TimeSettings.h"

#include <sstream>

namespace engine {

namespace {

std::string Seconds(float value) {
    std::ostringstream out;
    out << value << " s";
    return out.str();
}

// Compared as floats: an authored 0.1 is read as the float nearest it, a hair above the double 0.1.
bool Within(float value, double least, double most) {
    return value >= static_cast<float>(least) && value <= static_cast<float>(most);  // false for NaN too
}

}  // namespace

std::string TimeSettings::Problem() const {
    std::ostringstream out;
    if (!Within(fixedDeltaTime, kLeastFixedDeltaTime, kMostFixedDeltaTime)) {
        out << "fixedDeltaTime is " << Seconds(fixedDeltaTime) << "; a physics step is "
            << kLeastFixedDeltaTime << " to " << kMostFixedDeltaTime << " s";
    } else if (!Within(maximumDeltaTime, kLeastMaximumDeltaTime, kMostMaximumDeltaTime)) {
        out << "maximumDeltaTime is " << Seconds(maximumDeltaTime) << "; one frame's steps cover "
            << kLeastMaximumDeltaTime << " to " << kMostMaximumDeltaTime << " s";
    } else if (maximumDeltaTime < fixedDeltaTime) {
        out << "maximumDeltaTime (" << Seconds(maximumDeltaTime)
            << ") is shorter than one physics step (fixedDeltaTime " << Seconds(fixedDeltaTime) << ")";
    }
    return out.str();
}

}  // namespace engine
