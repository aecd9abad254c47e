/*
 * Describes the navigation components, records and assets to the content type registry by tying a
 * text name to each member pointer. Every statement is one chain, so a Field or Operation call
 * belongs to the type named at the head of its chain. Members left out, such as an agent's
 * destination, get no name from this code.
 */
#include "platform/navigation/NavigationTypes.h"

#include "platform/content/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSettings.h"

namespace engine {

void RegisterNavigationTypes() {
    using content::Types;
    // The quoted names are what content refers to, so a C++ member can be renamed without touching
    // content as long as its string stays the same.
    Types()
        .Component<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Operation("ResetPath", &NavMeshAgent::ResetPath);
    Types()
        .Component<NavMeshSurface>("NavMeshSurface")
        .Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .Field("agentClimb", &NavMeshSurface::agentClimb)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("layerMask", &NavMeshSurface::layerMask)
        .Field("collectGeometry", &NavMeshSurface::collectGeometry)
        .Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh)
        .Operation("RemoveData", &NavMeshSurface::RemoveData);
    Types().Component<NavMeshBaker>("NavMeshBaker").Field("surfaces", &NavMeshBaker::surfaces);
    // cellHeight and minRegionArea are named here but not on NavMeshSurface above, which offers
    // the other five.
    Types()
        .Record<NavMeshBuildSettings>("NavMeshBuildSettings")
        .Field("agentRadius", &NavMeshBuildSettings::agentRadius)
        .Field("agentHeight", &NavMeshBuildSettings::agentHeight)
        .Field("agentMaxSlope", &NavMeshBuildSettings::agentMaxSlope)
        .Field("agentClimb", &NavMeshBuildSettings::agentClimb)
        .Field("cellSize", &NavMeshBuildSettings::cellSize)
        .Field("cellHeight", &NavMeshBuildSettings::cellHeight)
        .Field("minRegionArea", &NavMeshBuildSettings::minRegionArea);
    // position and rotation place the mesh when an instance is added. An asset naming both
    // sourceTemplate and dataFile falls under the world's ShippedNavigationData rule.
    Types()
        .Asset<NavMeshData>("NavMeshData", "Navigation/NavMesh Data", "New NavMesh Data")
        .Field("position", &NavMeshData::position)
        .Field("rotation", &NavMeshData::rotation)
        .Field("sourceTemplate", &NavMeshData::sourceTemplate)
        .Field("origin", &NavMeshData::origin)
        .Field("sourceSettings", &NavMeshData::sourceSettings)
        .Field("layerMask", &NavMeshData::layerMask)
        .Field("collectGeometry", &NavMeshData::collectGeometry)
        .Field("dataFile", &NavMeshData::dataFile);
    // The project sets the cache switch alone; the shipped rule of NavigationLoadRules has no
    // field here.
    Types()
        .Asset<NavigationSettings>("NavigationSettings", "Bulwark/Navigation Settings", "Navigation Settings")
        .Field("useDiskCache", &NavigationSettings::useDiskCache);
}

}  // namespace engine
