/*
 * Turns scene JSON, given as text or as a file under the content root, into objects of a world:
 * parse first, then build with a Builder inside a construction scope.
 */
#include "platform/content/ContentLoader.h"

#include "platform/content/Builder.h"
#include "platform/content/ContentFiles.h"

namespace engine::content {

std::vector<SceneObject*> LoadSceneJson(World& world, std::string_view text, const std::string& file) {
    // Parsed before the scope opens, so malformed JSON fails before any building starts.
    Json document = ParseJson(text, file);
    World::ConstructionScope scope(world);
    Builder builder(world);
    return builder.BuildScene(document, file);
}

std::vector<SceneObject*> LoadSceneFile(World& world, std::string_view relativePath) {
    AssetStore& store = world.GetSystem<AssetStore>();
    std::string file = store.FullPath(relativePath);
    // Refused before the file is read; FullPath comes first so that the error can name it.
    if (std::string problem = ContentPathProblem(relativePath); !problem.empty()) {
        throw ContentError(file, "", problem);
    }
    Json document = ReadJsonFile(file);
    World::ConstructionScope scope(world);
    Builder builder(world);
    return builder.BuildScene(document, file);
}

void InstallSceneSource(World& world) {
    world.SetSceneSource([](World& w, const std::string& name) {
        std::string relative = "scenes/" + name + ".scene.json";
        // False means an acceptable path with no file; a refused path goes on and throws.
        if (ContentPathProblem(relative).empty() && !w.GetSystem<AssetStore>().Exists(relative)) {
            return false;
        }
        LoadSceneFile(w, relative);  // a path that climbs out of the content root is refused here
        return true;
    });
}

}  // namespace engine::content
