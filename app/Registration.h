#pragma once
// Every authored type of every layer, registered with the content registry.

namespace bulwark {

/// Registers all component, asset, record and enum types; safe to call more than once.
void RegisterAllTypes();

}  // namespace bulwark
