/*
 * Turns replay text into the list of ReplayEvents that InputSystem queues frame by frame.
 * ReadReplayFile loads the file and hands its text to ParseReplay, which checks one line at a time
 * and throws ReplayError at the first bad one, so a caller gets a complete list or none. Positions
 * stay in the form they were written in; ReplayEvent::At converts fractions later, when the event
 * is queued and the view size is known.
 */
#include "platform/input/Replay.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/DataFile.h"

namespace engine {

namespace {

// Being noreturn lets ReadType end in a call to this without a return value.
[[noreturn]] void Fail(const std::string& source, int line, const std::string& reason) {
    throw ReplayError(source + ":" + std::to_string(line) + ": " + reason);
}

std::string Whole(float pixels) {
    return std::to_string(static_cast<long long>(std::lround(pixels)));
}

// Lines are split at '\n' alone, so a blank line of a CRLF file still holds '\r', which has to
// count as blank.
bool IsBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r") == std::string_view::npos;
}

// A missing or non-string "type" becomes an empty name and ends in the same error as an unknown
// word.
PointerEventType ReadType(const nlohmann::json& j, const std::string& source, int line) {
    const auto type = j.find("type");
    const std::string name = type != j.end() && type->is_string() ? type->get<std::string>() : "";
    if (name == "down") {
        return PointerEventType::Down;
    }
    if (name == "move") {
        return PointerEventType::Move;
    }
    if (name == "up") {
        return PointerEventType::Up;
    }
    Fail(source, line, "\"type\" must be \"down\", \"move\" or \"up\"");
}

uint64_t ReadFrame(const nlohmann::json& j, const std::string& source, int line) {
    const auto frame = j.find("frame");
    // The sign decides how the number is read: -1 fetched as uint64_t would wrap to a huge value
    // and pass the check. A number such as 12.0 is not an integer to the parser and is refused.
    if (frame == j.end() || !frame->is_number_integer() ||
        (frame->is_number_unsigned() ? frame->get<uint64_t>() < 1 : frame->get<int64_t>() < 1)) {
        Fail(source, line, "\"frame\" must be a whole number >= 1");
    }
    return frame->get<uint64_t>();
}

// "view": [x, y] as fractions of the view, origin top-left.
Vector2 ReadViewFractions(const nlohmann::json& view, const std::string& source, int line) {
    const char* expected = "\"view\" must be [x, y] with each a fraction of the view from 0 to 1";
    if (!view.is_array() || view.size() != 2) {
        Fail(source, line, expected);
    }
    for (const auto& v : view) {
        // The negated form also refuses NaN, for which every comparison is false.
        if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 1.0)) {
            Fail(source, line, expected);
        }
    }
    return {view[0].get<float>(), view[1].get<float>()};
}

// "x" and "y" in view pixels, origin bottom-left; inside `viewPixels` when given.
Vector2 ReadPixels(const nlohmann::json& j, const std::string& source, int line,
                   std::optional<Vector2> viewPixels) {
    double xy[2] = {0.0, 0.0};
    for (int i = 0; i < 2; ++i) {
        const char* axis = i == 0 ? "x" : "y";
        const auto v = j.find(axis);
        if (v == j.end() || !v->is_number()) {
            Fail(source, line,
                 std::string("\"") + axis +
                     "\" must be a number (view pixels), or give \"view\": [x, y] instead");
        }
        xy[i] = v->get<double>();
        // This limit holds even when no view size is given.
        if (!(std::fabs(xy[i]) <= kMaxReplayPixels)) {
            Fail(source, line, std::string("\"") + axis + "\" is too far outside any view");
        }
        if (viewPixels) {
            const float size = i == 0 ? viewPixels->x : viewPixels->y;
            // Both edges are accepted: in a view 540 wide, x = 540 passes and 540.5 fails.
            if (!(xy[i] >= 0.0 && xy[i] <= size)) {
                Fail(source, line,
                     std::string("\"") + axis + "\" must be a view pixel from 0 to " + Whole(size) +
                         " (the view is " + Whole(viewPixels->x) + "x" + Whole(viewPixels->y) + ")");
            }
        }
    }
    return {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
}

}  // namespace

// Pixel events come back unchanged, whatever the view size. Fractions are scaled with y flipped:
// [0.5, 0.84] in a 540x960 view gives x = 270 and y = 0.16 * 960 = 153.6.
PointerEvent ReplayEvent::At(Vector2 viewPixels) const {
    if (!inViewFractions) {
        return event;
    }
    return {event.type, {event.position.x * viewPixels.x, (1.0f - event.position.y) * viewPixels.y}};
}

std::vector<ReplayEvent> ParseReplay(std::string_view text, const std::string& source,
                                     std::optional<Vector2> viewPixels) {
    std::vector<ReplayEvent> events;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines are counted too, so errors give the line's real place in the file.
        ++lineNumber;
        if (IsBlank(line)) {
            continue;
        }
        nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded()) {
            Fail(source, lineNumber, "not valid JSON");
        }
        if (!j.is_object()) {
            Fail(source, lineNumber,
                 "expected a JSON object such as {\"frame\":1,\"type\":\"down\",\"view\":[0.5,0.5]}");
        }
        // Runs before the fields are read, so a misspelt key is named itself instead of being
        // reported as a missing one.
        for (const auto& [key, value] : j.items()) {
            if (key != "frame" && key != "type" && key != "x" && key != "y" && key != "view") {
                Fail(source, lineNumber, "unknown key \"" + key + "\"");
            }
        }
        ReplayEvent e;
        e.frame = ReadFrame(j, source, lineNumber);
        e.event.type = ReadType(j, source, lineNumber);
        if (const auto view = j.find("view"); view != j.end()) {
            if (j.contains("x") || j.contains("y")) {
                Fail(source, lineNumber, "give either \"view\" or \"x\" and \"y\", not both");
            }
            e.event.position = ReadViewFractions(*view, source, lineNumber);
            e.inViewFractions = true;
        } else {
            e.event.position = ReadPixels(j, source, lineNumber, viewPixels);
        }
        // Equal frames are allowed and keep their file order. OnSampleInput stops at the first
        // event of a later frame, so an earlier frame behind it would be held back.
        if (!events.empty() && e.frame < events.back().frame) {
            Fail(source, lineNumber,
                 "frame " + std::to_string(e.frame) + " comes after frame " +
                     std::to_string(events.back().frame));
        }
        events.push_back(e);
    }
    return events;
}

std::vector<ReplayEvent> ReadReplayFile(const std::string& path, std::optional<Vector2> viewPixels) {
    FileRead read = ReadFileSafely(path, kMaxReplayBytes);
    switch (read.status) {
        case FileReadStatus::Read:
            return ParseReplay(read.text, path, viewPixels);
        case FileReadStatus::Missing:
            throw ReplayError(path + ": there is no such replay file");
        default:
            throw ReplayError(path + ": " + read.problem);
    }
}

}  // namespace engine
