#include "platform/core/Operations.h"

#include <map>
#include <vector>

namespace engine {

namespace {

struct Entry {
    std::type_index type;
    std::function<bool(const Component&)> isA;
    Operations::Call call;
};

std::map<std::string, std::vector<Entry>, std::less<>>& Table() {
    static std::map<std::string, std::vector<Entry>, std::less<>> table;
    return table;
}

}  // namespace

void Operations::Register(std::type_index type, std::function<bool(const Component&)> isA, std::string name,
                          Call call) {
    auto& entries = Table()[std::move(name)];
    for (auto& e : entries) {
        if (e.type == type) {
            e.call = std::move(call);
            return;
        }
    }
    entries.push_back({type, std::move(isA), std::move(call)});
}

const Operations::Call* Operations::Find(const Component& component, std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) {
        return nullptr;
    }
    const Operations::Call* match = nullptr;
    for (const auto& e : it->second) {
        if (e.type == std::type_index(typeid(component))) {
            return &e.call;
        }
        if (!match && e.isA(component)) {
            match = &e.call;
        }
    }
    return match;
}

}  // namespace engine
