/*
 * Passes named events and their parameters to the social SDK's event log. The level methods go
 * through the handler's shared instance.
 */
#include "services/AppEvents.h"

namespace bulwark::services {

void FacebookEventHandler::SendEvent(const std::string& eventName,
                                     const engine::sdk::AppEventParameters& parameters) {
    engine::sdk::Social().LogAppEvent(eventName, std::nullopt, parameters);
}

void FacebookEventHandlerTestUsage::OnLevelLoad() {
    // EventNames and EventParameters resolve to this class's own nested structs, not to those in
    // Consts, so a changed string must be changed in both.
    FacebookEventHandler::Instance()->SendEvent(EventNames::LEVEL_START,
                                                {{EventParameters::LEVEL, _currentLevelNo}});
}

void FacebookEventHandlerTestUsage::OnLevelComplete() {
    FacebookEventHandler::Instance()->SendEvent(EventNames::LEVEL_COMPLETE,
                                                {{EventParameters::LEVEL, _currentLevelNo}});
}

}  // namespace bulwark::services
