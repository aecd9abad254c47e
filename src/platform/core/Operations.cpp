/*
 * Holds one process-wide function pointer that SetLookup replaces and Find calls; until one is
 * set, Find returns nullptr for every name.
 */
#include "platform/core/Operations.h"

namespace engine {

namespace {

Operations::Lookup& InstalledLookup() {
    static Operations::Lookup lookup = nullptr;
    return lookup;
}

}  // namespace

void Operations::SetLookup(Lookup lookup) {
    InstalledLookup() = lookup;
}

const Operations::Call* Operations::Find(const Component& component, std::string_view name) {
    Lookup lookup = InstalledLookup();
    return lookup ? lookup(component, name) : nullptr;
}

}  // namespace engine
