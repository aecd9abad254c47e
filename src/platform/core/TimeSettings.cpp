#include "platform/core/TimeSettings.h"

#include <sstream>

namespace engine {

namespace {

std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Seconds(double value) {
    return Number(value) + " s";
}

// Compared as floats: an authored 0.1 is read as the float nearest it, a hair above the double 0.1.
bool Within(float value, const TimeSettings::Limit& limit) {
    return value >= static_cast<float>(limit.least) &&
           value <= static_cast<float>(limit.most);  // false for NaN too
}

}  // namespace

std::string TimeSettings::Problem() const {
    for (const Limit& limit : kTimeSettingsLimits) {
        if (const float value = this->*limit.member; !Within(value, limit)) {
            return std::string(limit.field) + " is " + Seconds(value) + ", outside " + Number(limit.least) +
                   " to " + Seconds(limit.most);
        }
    }
    return CatchUpProblem();
}

std::string TimeSettings::CatchUpProblem() const {
    if (!(maximumDeltaTime < fixedDeltaTime)) {
        return {};
    }
    return "maximumDeltaTime (" + Seconds(maximumDeltaTime) +
           ") is shorter than one physics step (fixedDeltaTime " + Seconds(fixedDeltaTime) + ")";
}

}  // namespace engine
