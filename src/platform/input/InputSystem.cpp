#include "platform/input/InputSystem.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/input/Input.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const std::string& source, int line, const std::string& reason) {
    throw ReplayError(source + ":" + std::to_string(line) + ": " + reason);
}

bool IsBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

std::vector<ReplayEvent> ParseReplay(const std::string& text, const std::string& source) {
    std::vector<ReplayEvent> events;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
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
                 "expected a JSON object such as {\"frame\":1,\"type\":\"down\",\"x\":0,\"y\":0}");
        }
        for (const auto& [key, value] : j.items()) {
            if (key != "frame" && key != "type" && key != "x" && key != "y") {
                Fail(source, lineNumber, "unknown key \"" + key + "\"");
            }
        }
        ReplayEvent e;
        const auto frame = j.find("frame");
        if (frame == j.end() || !frame->is_number_integer() || frame->get<int64_t>() < 1) {
            Fail(source, lineNumber, "\"frame\" must be a whole number >= 1");
        }
        e.frame = frame->get<uint64_t>();
        const auto type = j.find("type");
        std::string typeName = type != j.end() && type->is_string() ? type->get<std::string>() : "";
        if (typeName == "down") {
            e.event.type = PointerEventType::Down;
        } else if (typeName == "move") {
            e.event.type = PointerEventType::Move;
        } else if (typeName == "up") {
            e.event.type = PointerEventType::Up;
        } else {
            Fail(source, lineNumber, "\"type\" must be \"down\", \"move\" or \"up\"");
        }
        for (const char* axis : {"x", "y"}) {
            const auto v = j.find(axis);
            if (v == j.end() || !v->is_number()) {
                Fail(source, lineNumber, std::string("\"") + axis + "\" must be a number (view pixels)");
            }
        }
        e.event.position = {j["x"].get<float>(), j["y"].get<float>()};
        if (!events.empty() && e.frame < events.back().frame) {
            Fail(source, lineNumber,
                 "frame " + std::to_string(e.frame) + " comes after frame " +
                     std::to_string(events.back().frame));
        }
        events.push_back(e);
    }
    return events;
}

std::vector<ReplayEvent> ReadReplayFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ReplayError(path + ": cannot open the replay file");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseReplay(text.str(), path);
}

void InputSystem::SetReplay(std::vector<ReplayEvent> events) {
    replay_ = std::move(events);
    replayNext_ = 0;
}

void InputSystem::SetViewSize(Vector2 windowPoints, Vector2 viewPixels) {
    windowPoints_ = windowPoints;
    viewPixels_ = viewPixels;
}

Vector2 InputSystem::FromWindow(float x, float y) const {
    // Window coordinates run from the top-left in points; view pixels from the bottom-left. A position
    // names the centre of the point it falls in.
    float sx = windowPoints_.x > 0 ? viewPixels_.x / windowPoints_.x : 1.0f;
    float sy = windowPoints_.y > 0 ? viewPixels_.y / windowPoints_.y : 1.0f;
    return {(x + 0.5f) * sx, (windowPoints_.y - y - 0.5f) * sy};
}

void InputSystem::OnSampleInput() {
    down_ = false;
    up_ = false;
    cancelled_ = false;
    const uint64_t frame = world_.frameCount();
    while (replayNext_ < replay_.size() && replay_[replayNext_].frame <= frame) {
        queue_.push_back(replay_[replayNext_++].event);
    }
    bool changed = false;
    while (!queue_.empty()) {
        const PointerEvent e = queue_.front();
        const bool press = e.type == PointerEventType::Down && !held_;
        const bool release = e.type == PointerEventType::Up && held_;
        if ((press || release) && changed) {
            break;  // the second change of this frame waits for the next sample
        }
        queue_.pop_front();
        position_ = e.position;  // a repeated down or a stray up only moves the pointer
        if (press) {
            held_ = true;
            down_ = true;
            changed = true;
        } else if (release) {
            held_ = false;
            up_ = true;
            cancelled_ = e.cancelled;
            changed = true;
        }
    }
}

namespace Input {

bool GetPointerDown() {
    return InputSystem::Current().pointerDown();
}
bool GetPointer() {
    return InputSystem::Current().pointerHeld();
}
bool GetPointerUp() {
    return InputSystem::Current().pointerUp();
}
bool GetPointerCancelled() {
    return InputSystem::Current().pointerCancelled();
}
Vector2 pointerPosition() {
    return InputSystem::Current().pointerPosition();
}

}  // namespace Input

}  // namespace engine
