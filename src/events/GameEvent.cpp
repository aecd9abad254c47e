#include "events/GameEvent.h"

#include <string>

#include "platform/core/Log.h"

namespace bulwark::events {

namespace {

/// Raises under way right now, and whether the chain they belong to was cut short.
int raiseDepth = 0;
bool raiseChainCut = false;

}  // namespace

RaiseScope::RaiseScope(const engine::Asset& channel) {
    ++raiseDepth;
    if (raiseChainCut) {
        refused_ = true;
    } else if (raiseDepth > kLimit) {
        refused_ = true;
        raiseChainCut = true;
        const std::string& name = channel.assetPath().empty() ? channel.name() : channel.assetPath();
        engine::Log::Error("the channel '" + name + "' was raised inside " + std::to_string(kLimit) +
                           " nested raises; refused (does a response raise its own channel?)");
    }
}

RaiseScope::~RaiseScope() {
    if (--raiseDepth == 0) {
        raiseChainCut = false;
    }
}

}  // namespace bulwark::events
