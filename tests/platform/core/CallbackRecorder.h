#pragma once
// Behaviours that write down the callbacks they receive, for the object-model tests that check which
// callbacks run and in what order.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "support/TestWorld.h"

namespace core_test {

/// The list the recorders write into; none (nothing is written) outside a RecordingTest.
inline std::vector<std::string>*& RecordedEvents() {
    static std::vector<std::string>* events = nullptr;
    return events;
}

/// Records its create, enable, disable and destroy callbacks, prefixed with its object's name.
class LifecycleRecorder : public engine::Behaviour {
public:
    void Record(const char* what) {
        if (std::vector<std::string>* events = RecordedEvents()) {
            events->push_back(sceneObject().name() + "." + what);
        }
    }
    void OnCreate() override { Record("OnCreate"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
};

/// Records every callback it receives: the lifecycle ones and those of each frame and of quitting.
class CallbackRecorder : public engine::Behaviour {
public:
    void Record(const char* what) {
        if (std::vector<std::string>* events = RecordedEvents()) {
            events->push_back(sceneObject().name() + "." + what);
        }
    }
    void OnCreate() override { Record("OnCreate"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnStart() override { Record("OnStart"); }
    void OnFrame() override { Record("OnFrame"); }
    void OnPhysicsStep() override { Record("OnPhysicsStep"); }
    void OnLateFrame() override { Record("OnLateFrame"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnQuit() override { Record("OnQuit"); }
};

/// Fixture base: a fresh world whose recorders write into `events` while the test runs.
class RecordingTest : public testing_support::WorldTest {
protected:
    RecordingTest() { RecordedEvents() = &events; }
    ~RecordingTest() override {
        world_.reset();  // the world's last callbacks still find the list alive
        RecordedEvents() = nullptr;
    }
    std::vector<std::string> events;
};

}  // namespace core_test
