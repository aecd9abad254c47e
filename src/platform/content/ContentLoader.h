#pragma once
// Loading authored scenes. A scene file is {"objects": [node, ...]}; a node is
//
//   {"name": "Player", "tag": "Player", "layer": 0, "active": true,
//    "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "PlayerController", "enabled": true, "speed": 4}],
//    "children": [node, ...]}
//
// or an instance of a template, with the root's own keys and per-object overrides:
//
//   {"template": "templates/Enemy.template.json", "name": "Enemy 2", "transform": {"position": [3, 0, 9]},
//    "overrides": [{"path": "Body", "active": false},
//                  {"path": ".", "components": [{"type": "Enemy", "speed": 3}]}]}
//
// References: {"ref": "Characters/Player"} names an object by its path of names (in a scene the first
// name is a root object; in a template the path starts below the template's root, "." being the root),
// with "component": "Type" to pick a component; {"asset": "assets/events/Play.asset.json"} names a shared
// asset or a template, by a path inside the content root. Override paths are relative to the instance;
// references inside override values resolve in the document that holds the instance.
//
// A whole file is built inside a construction scope, so creation steps run once every field is set, in
// document order. Any error (unknown type or field, wrong value, a reference that resolves to nothing,
// malformed JSON, objects nested deeper than kMaxObjectDepth) is a ContentError of one line, carrying the
// file's other problems, and the load leaves nothing behind.

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentValidation.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"

namespace engine::content {

/// Builds the objects of <content root>/<relativePath> in the active scene; returns its root objects.
std::vector<SceneObject*> LoadSceneFile(World& world, std::string_view relativePath);
/// Builds a scene from JSON text (tests, tools); `file` names it in error lines.
std::vector<SceneObject*> LoadSceneJson(World& world, std::string_view text,
                                        const std::string& file = "<scene>");
/// Makes World::LoadScene(name) read <content root>/scenes/<name>.scene.json.
void InstallSceneSource(World& world);

}  // namespace engine::content
