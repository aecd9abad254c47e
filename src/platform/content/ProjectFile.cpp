/*
 * Turns the project file into a map from setting key to loaded asset, guided by the caller's list
 * of settings. LoadProjectFile stops at once if the file is missing or is not an object; past that
 * point it gathers problems key by key and throws them together as one ContentError.
 * CheckProjectFile runs the same load and hands back the error's lines.
 */
#include "platform/content/ProjectFile.h"

#include "platform/content/ContentFiles.h"
#include "platform/content/ReadContext.h"
#include "platform/content/TypeRegistry.h"

namespace engine::content {

namespace {

std::string KnownKeys(const std::vector<ProjectSetting>& settings) {
    std::string keys;
    for (const ProjectSetting& s : settings) {
        keys += (keys.empty() ? "" : ", ") + s.key;
    }
    return keys.empty() ? "none" : keys;
}

// A setting with key "physics" and type "PhysicsSettings" gives {"physics":"<path of a
// PhysicsSettings asset>"}, text that can be pasted and filled in.
std::string Example(const std::vector<ProjectSetting>& settings) {
    Json example = Json::object();
    for (const ProjectSetting& s : settings) {
        example[s.key] = "<path of a " + s.assetType + " asset>";
    }
    return example.dump();
}

}  // namespace

ProjectAssets LoadProjectFile(AssetStore& store, const std::vector<ProjectSetting>& settings) {
    const std::string file = store.FullPath(kProjectFile);
    if (!store.Exists(kProjectFile)) {
        throw ContentError(
            file, "",
            "missing: the content root names its project settings here, as in " + Example(settings));
    }
    const Json document = ReadJsonFile(file);
    if (!document.is_object()) {
        throw ContentError(file, "",
                           "the project file is one object of setting paths, got " + JsonKind(document));
    }

    // Collected, not thrown one by one, so one run shows the unknown keys and then the bad
    // settings, the latter in the order of `settings`.
    std::vector<ContentError> problems;
    for (const auto& [key, value] : document.items()) {
        bool known = false;
        for (const ProjectSetting& s : settings) {
            known = known || s.key == key;
        }
        if (!known) {
            problems.emplace_back(file, "/" + key, "unknown project setting; known: " + KnownKeys(settings));
        }
    }
    ProjectAssets assets;
    for (const ProjectSetting& s : settings) {
        const std::string location = "/" + s.key;
        const std::string wanted = "an asset of type " + s.assetType + " (" + s.what + ")";
        auto it = document.find(s.key);
        if (it == document.end()) {
            problems.emplace_back(file, location, "missing: it names " + wanted);
            continue;
        }
        if (!it->is_string()) {
            problems.emplace_back(file, location,
                                  "expected the path of " + wanted + ", got " + JsonKind(*it));
            continue;
        }
        const std::string path = it->get<std::string>();
        // The form of the path is judged first, so the store is asked only about paths that pass.
        if (std::string problem = ContentPathProblem(path); !problem.empty()) {
            problems.emplace_back(file, location, path + ": " + problem);
            continue;
        }
        if (!path.ends_with(".asset.json") || !store.Exists(path)) {
            problems.emplace_back(file, location, "no asset file " + path + " (it names " + wanted + ")");
            continue;
        }
        engine::Asset& asset = store.Load(path);  // a bad asset is an error of its own file
        // typeid on the reference gives the object's run-time class, so a TimeSettings asset named
        // under "physics" is reported as a TimeSettings.
        const TypeInfo* type = Types().Find(std::type_index(typeid(asset)));
        const std::string typeName = type ? type->name : "unregistered type";
        if (typeName != s.assetType) {
            problems.emplace_back(file, location, path + " is a " + typeName + ", not " + wanted);
            continue;
        }
        // The map holds plain pointers to the assets the store returned.
        assets[s.key] = &asset;
    }
    if (!problems.empty()) {
        // The first problem becomes the error itself and the rest travel inside it; the map is
        // returned only when there are none.
        ContentError first = problems.front();
        first.SetMore({problems.begin() + 1, problems.end()});
        throw first;
    }
    return assets;
}

std::vector<std::string> CheckProjectFile(AssetStore& store, const std::vector<ProjectSetting>& settings) {
    try {
        LoadProjectFile(store, settings);
    } catch (const ContentError& e) {
        return e.Lines();
    }
    return {};
}

}  // namespace engine::content
