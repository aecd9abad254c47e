#include "Registration.h"

#include "events/EventTypes.h"
#include "flow/GameLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/InputTypes.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/ui/UiTypes.h"
#include "save/LevelDataManager.h"
#include "services/AnalyticsImporter.h"
#include "tween/TweenTypes.h"

namespace bulwark {

namespace {

// Game folders without a content dependency of their own.
void RegisterGameTypes() {
    using engine::content::Types;
    Types()
        .Component<LevelDataManager>("LevelDataManager")
        .Operation("ResetData", &LevelDataManager::ResetData);
    Types().Component<GameLoader>("GameLoader").Operation("LoadGame", &GameLoader::LoadGame);
}

}  // namespace

void RegisterAllTypes() {
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterUiTypes();
    engine::RegisterInputTypes();
    RegisterEventTypes();
    RegisterServicesTypes();
    RegisterTweenTypes();
    RegisterGameTypes();
}

}  // namespace bulwark
