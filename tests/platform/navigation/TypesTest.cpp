// The navigation types as content names them.

#include <gtest/gtest.h>

#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavigationTypes.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

using TypesTest = testing_support::WorldTest;

// Each type is looked up by the string content uses for it, and its field list is then scanned for
// the expected names. The check runs one way: a registered field that the table lacks goes
// unnoticed, so a new field is covered only once its name is added here.
TEST_F(TypesTest, ContentNamesTheNavigationTypesAndTheirFields) {
    RegisterNavigationTypes();
    RegisterNavigationTypes();  // twice is harmless
    const struct {
        const char* type;
        std::vector<const char*> fields;
    } cases[] = {
        {"NavMeshAgent",
         {"speed", "angularSpeed", "acceleration", "stoppingDistance", "radius", "isStopped"}},
        {"NavMeshSurface", {"agentRadius", "agentHeight", "agentMaxSlope", "agentClimb", "layerMask"}},
        {"NavMeshBaker", {"surfaces"}},
        {"NavMeshData",
         {"position", "rotation", "sourceTemplate", "origin", "sourceSettings", "layerMask",
          "collectGeometry"}},
        {"NavMeshBuildSettings", {"agentRadius", "agentHeight", "agentMaxSlope", "agentClimb", "cellSize"}},
    };
    for (const auto& c : cases) {
        const content::TypeInfo* info = content::Types().Find(c.type);
        // Stops the test rather than noting a failure, because the loop below reads through
        // `info`.
        ASSERT_NE(info, nullptr) << c.type;
        for (const char* field : c.fields) {
            const bool found = std::any_of(info->fields.begin(), info->fields.end(),
                                           [&](const content::FieldInfo& f) { return f.name == field; });
            EXPECT_TRUE(found) << c.type << "." << field;
        }
    }
    // Operations are looked up through a live component, not a type name, so this check needs an
    // object in the world.
    SceneObject& o = world().CreateObject("Baker");
    EXPECT_NE(content::Types().FindOperation(o.AddComponent<NavMeshSurface>(), "BuildNavMesh"), nullptr);
}

}  // namespace
