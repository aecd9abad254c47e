/*
 * Fills the engine's type registry with the authored types of the engine and the game. The public
 * function runs one registration function after another, the engine's layers first and the game's
 * folders last. A small local function at the end covers the game component that has no such
 * function in its own folder.
 */
#include "Registration.h"

#include "combat/CombatTypes.h"
#include "events/EventTypes.h"
#include "flow/LevelContent.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/content/CoreTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/InputTypes.h"
#include "platform/navgeometry/NavMeshGeometrySources.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/splines/SplineTypes.h"
#include "platform/ui/UiTypes.h"
#include "save/LevelDataManager.h"
#include "services/AnalyticsImporter.h"
#include "tween/TweenTypes.h"
#include "ui/ScreenTypes.h"

using bulwark::combat::RegisterCombatTypes;
using bulwark::events::RegisterEventTypes;
using bulwark::flow::RegisterFlowTypes;
using bulwark::save::LevelDataManager;
using bulwark::services::RegisterServicesTypes;
using bulwark::tween::RegisterTweenTypes;
using bulwark::ui::RegisterScreenTypes;

namespace bulwark {

namespace {

// Game folders without a registration function of their own.
void RegisterGameTypes() {
    using engine::content::Types;
    // The names are given as text apart from the C++ identifiers, so renaming the class or the
    // method leaves the registered names as they are.
    Types()
        .Component<LevelDataManager>("LevelDataManager")
        .Operation("ResetData", &LevelDataManager::ResetData);
}

}  // namespace

// A new layer or folder has to be called from this list, or its types stay unregistered; a single
// game type can go into RegisterGameTypes instead.
void RegisterAllTypes() {
    engine::content::RegisterCoreTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterNavMeshGeometrySources();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterAudioTypes();
    engine::RegisterInputTypes();
    engine::RegisterSplineTypes();
    RegisterEventTypes();
    RegisterServicesTypes();
    RegisterTweenTypes();
    RegisterFlowTypes();
    RegisterCombatTypes();
    RegisterScreenTypes();
    RegisterGameTypes();
}

}  // namespace bulwark
