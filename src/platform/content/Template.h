#pragma once
// Templates: a tree of scene objects authored in one *.template.json and
// instantiated whole, any number of times. Fields that hold "a template scene
// object" are Ref<Template>, authored as {"asset": "templates/Bullet.template.json"}.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

/// The names of a built tree: an object's name and its children's outlines, in child order.
struct TemplateOutline {
    std::string name;
    std::vector<TemplateOutline> children;

    /// The first direct child named `childName`, or nullptr.
    const TemplateOutline* Child(std::string_view childName) const;
};

/// One loaded *.template.json; its content was checked when it was loaded.
class Template : public Asset {
public:
    Template() = default;

    /// The template's root node, as authored.
    const nlohmann::ordered_json& document() const { return document_; }
    void SetDocument(nlohmann::ordered_json document) {
        document_ = std::move(document);
        outline_.reset();
    }

    /// The names of the tree a copy has (nested templates expanded, instance names applied), as the check
    /// at load built it; none for a template that was not loaded from a file. Lets a check look at a
    /// template's shape without building it again.
    const std::optional<TemplateOutline>& outline() const { return outline_; }
    void SetOutline(TemplateOutline outline) { outline_ = std::move(outline); }

private:
    nlohmann::ordered_json document_;
    std::optional<TemplateOutline> outline_;
};

/// A new copy of the template's tree, as a root (or under `parent`, keeping the template's local values);
/// `position` and `rotation`, when given, are world values. References inside the template point at the
/// new copies; references to assets stay. The copy's creation steps run before this returns, in document
/// order. Throws content::ContentError when the template cannot be built (the world is left unchanged).
SceneObject& Instantiate(const Template& original, std::optional<Vector3> position = std::nullopt,
                         std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr);

/// A copy of a live scene object and its children: every registered field of every component is copied;
/// references into the copied tree point at the new copies, references to assets and to objects outside
/// it stay. Without `parent` the copy is a root with the original's world position, rotation and scale.
SceneObject& Instantiate(SceneObject& original, std::optional<Vector3> position = std::nullopt,
                         std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr);

}  // namespace engine
