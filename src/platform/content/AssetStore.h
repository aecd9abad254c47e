#pragma once
// The world's shared data assets: one instance per asset file, loaded on the
// first reference and kept for the life of the world (scene loads keep them).
//
//   auto& store = world.GetSystem<content::AssetStore>();
//   store.SetContentRoot("content");
//   GameEvent& play = store.Load<GameEvent>("assets/events/Play.asset.json");

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ContentError.h"
#include "platform/core/Asset.h"
#include "platform/core/World.h"

namespace engine::content {

class AssetStore : public WorldSystem {
public:
    explicit AssetStore(World& world);
    ~AssetStore() override;

    /// The folder that content paths are relative to; there is none until it is set, and reading a file
    /// without one (Load, Exists, ContentFile) is a ContentError naming the fix. The current world's store is
    /// the one owner of the root: sprites, material textures and the default font are read through it
    /// (ContentFile).
    const std::string& contentRoot() const { return root_; }
    void SetContentRoot(std::string root);
    /// `relativePath` under the content root, as shown in error lines.
    std::string FullPath(std::string_view relativePath) const;
    /// Whether the content file exists (loaded or not); false for a path that leaves the content root.
    bool Exists(std::string_view relativePath) const;

    /// The shared asset of this *.asset.json or *.template.json, loading it on first use. Throws a
    /// ContentError when the file is missing or bad, or when the path is absolute or climbs out of the
    /// content root; nothing of a failed load is kept.
    engine::Asset& Load(std::string_view relativePath);
    /// As Load, but the asset must be a T.
    template <class T>
    T& Load(std::string_view relativePath) {
        engine::Asset& asset = Load(relativePath);
        if (auto* t = dynamic_cast<T*>(&asset)) {
            return *t;
        }
        throw ContentError(FullPath(relativePath), "", "the asset is not of the type asked for");
    }
    /// As Load, but the asset (or template) of this path is made from `text` instead of its file (tools,
    /// tests and fuzzing); the same checks apply and the same errors name the path's file.
    engine::Asset& LoadFromText(std::string_view relativePath, std::string_view text);
    /// The loaded asset of this path, or nullptr.
    engine::Asset* Find(std::string_view relativePath) const;

    /// An asset made in code (tests, tools), owned by the store. `path` may be empty.
    template <class T>
    T& Create(std::string path = {}) {
        auto asset = std::make_unique<T>();
        T& ref = *asset;
        Adopt(std::move(asset), std::move(path));
        return ref;
    }
    /// Takes ownership of an asset (registers its id). A non-empty `path` makes it the asset of that file.
    engine::Asset& Adopt(std::unique_ptr<engine::Asset> asset, std::string path);

    /// Loaded assets in load order.
    std::vector<engine::Asset*> Loaded() const;

    // Loader support: assets loaded since a mark are dropped again when the load that made them fails.
    size_t Mark() const { return order_.size(); }
    void RollbackTo(size_t mark);
    /// Templates being expanded right now, outermost first (a template that contains itself is an error).
    std::vector<std::string>& expanding() { return expanding_; }

private:
    static std::string Normalise(std::string_view relativePath);
    template <class Read>
    engine::Asset& LoadWith(std::string_view relativePath, Read&& read);
    engine::Asset& BuildTemplate(const std::string& path, const std::string& file,
                                 nlohmann::ordered_json document);
    engine::Asset& BuildAsset(const std::string& path, const std::string& file,
                              const nlohmann::ordered_json& document);
    /// Runs the asset's own loading step; its errors name `file`.
    static void OnLoaded(engine::Asset& asset, const std::string& file);

    World& world_;
    std::string root_;
    std::map<std::string, engine::Asset*, std::less<>> byPath_;
    std::vector<std::unique_ptr<engine::Asset>> order_;
    std::vector<std::string> expanding_;
};

/// `relativePath` under the current world's content root (AssetStore::FullPath); a ContentError without a
/// world or without a content root.
std::string ContentFile(std::string_view relativePath);

}  // namespace engine::content
