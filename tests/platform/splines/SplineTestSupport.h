#pragma once
// Shared by the path tests: a component that notes the authored calls it receives, in order.

#include <string>
#include <vector>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Component.h"

namespace splines_test {

class CallLog : public engine::Behaviour {
public:
    std::vector<std::string> notes;
    void Note(std::string what) { notes.push_back(std::move(what)); }

    static void Register() {
        engine::content::Types().Component<CallLog>("CallLog").Operation("Note", &CallLog::Note);
    }
};

}  // namespace splines_test
