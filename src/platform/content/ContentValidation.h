#pragma once
// `bulwark validate`: every authored file under a content root checked the way the game loads it, without
// running any creation step, and every problem of every file reported.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ProjectFile.h"
#include "platform/core/World.h"

namespace engine::content {

/// A file that a content root must hold to be played, and why ("the scene the game starts with").
struct RequiredContent {
    std::string path;  ///< relative to the content root
    std::string what;
    /// Reads the file (given by its full path) as the game will; returns the problem line naming the file,
    /// empty when it can be used. None: being there is enough.
    std::function<std::string(const std::string& file)> check;
};

/// Builds a scene document and takes it back at once, without running any creation step: a ContentError
/// (carrying all of the document's problems) when it is bad.
void CheckSceneDocument(World& world, const nlohmann::ordered_json& document, const std::string& file);

/// Checks every *.scene.json, *.template.json and *.asset.json under the world's content root; returns one
/// line per problem (all of each bad file's problems, each line once), none when all is well. Each file of
/// `required` that is missing is a problem too; a folder that holds none of them is not a content folder
/// and is not searched at all (so "/" is not read whole). Folders that cannot be read and links that lead
/// nowhere are problems of their own; links to folders are not followed, so a link loop ends nothing.
/// With `project`, the project file is required and checked for those settings (CheckProjectFile).
std::vector<std::string> ValidateContent(World& world, const std::vector<RequiredContent>& required = {},
                                         const std::vector<ProjectSetting>* project = nullptr);

}  // namespace engine::content
