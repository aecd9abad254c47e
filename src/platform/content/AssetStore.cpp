/*
 * Loads asset and template files once per world and hands out the same instance afterwards. Load
 * and LoadFromText differ only in where the JSON comes from; both go through LoadWith, which
 * checks the path, looks it up, and otherwise builds the asset and undoes everything on failure.
 * Adopt is where an asset enters the store: order_ owns it and byPath_ merely points to it under
 * its normalised path. Because Adopt runs before fields are read or a template is checked, an
 * asset can be found while it is still loading.
 */
#include "platform/content/AssetStore.h"

#include <filesystem>

#include "platform/content/Builder.h"
#include "platform/content/ContentFiles.h"

namespace engine::content {

namespace fs = std::filesystem;

namespace {
// Content is read only from a root someone named: a store without one would read the working folder.
constexpr const char* kNoRoot =
    "no content root: name the content folder first (AssetStore::SetContentRoot; for the game, --content "
    "DIR)";

std::string UnderRoot(const std::string& root, std::string_view relativePath) {
    // Works on the text of the path without touching the disk: root "content" and
    // "a/../b.asset.json" give "content/b.asset.json". It does not stop a path from climbing out;
    // LoadWith and Exists ask ContentPathProblem for that.
    fs::path p{std::string(relativePath)};
    if (p.is_absolute()) {
        return p.generic_string();
    }
    return (fs::path(root) / p).lexically_normal().generic_string();
}
}  // namespace

std::string ContentFile(std::string_view relativePath) {
    World* world = World::CurrentOrNull();
    if (!world || world->GetSystem<AssetStore>().contentRoot().empty()) {
        throw ContentError(std::string(relativePath), "", kNoRoot);
    }
    return world->GetSystem<AssetStore>().FullPath(relativePath);
}

AssetStore::AssetStore(World& world) : world_(world) {}

AssetStore::~AssetStore() {
    // Later assets may refer to earlier ones; drop them newest first.
    while (!order_.empty()) {
        // Popped one by one because a vector's own destructor promises no order for its elements.
        order_.pop_back();
    }
}

void AssetStore::SetContentRoot(std::string root) {
    // Loaded assets stay and are still found, since byPath_ is keyed by the path relative to the
    // root.
    root_ = std::move(root);
}

std::string AssetStore::Normalise(std::string_view relativePath) {
    // Gives different spellings one key: "assets/./x/../Play.asset.json" becomes
    // "assets/Play.asset.json".
    return fs::path(std::string(relativePath)).lexically_normal().generic_string();
}

std::string AssetStore::FullPath(std::string_view relativePath) const {
    return UnderRoot(root_, relativePath);
}

bool AssetStore::Exists(std::string_view relativePath) const {
    if (root_.empty()) {
        throw ContentError(std::string(relativePath), "", kNoRoot);
    }
    if (!ContentPathProblem(relativePath).empty()) {
        return false;
    }
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception; a folder
    // is false too.
    return fs::is_regular_file(FullPath(relativePath), ec);
}

engine::Asset* AssetStore::Find(std::string_view relativePath) const {
    auto it = byPath_.find(Normalise(relativePath));
    return it == byPath_.end() ? nullptr : it->second;
}

engine::Asset& AssetStore::Load(std::string_view relativePath) {
    // An asset already in the store, such as one made by LoadFromText, needs no file and so no
    // root.
    if (root_.empty() && !Find(relativePath)) {
        throw ContentError(std::string(relativePath), "", kNoRoot);
    }
    return LoadWith(relativePath, [](const std::string& file) { return ReadJsonFile(file); });
}

engine::Asset& AssetStore::LoadFromText(std::string_view relativePath, std::string_view text) {
    // The text is parsed only when the path is not loaded yet; otherwise the existing asset is
    // returned and the text ignored.
    return LoadWith(relativePath, [text](const std::string& file) { return ParseJson(text, file); });
}

template <class Read>
engine::Asset& AssetStore::LoadWith(std::string_view relativePath, Read&& read) {
    if (std::string problem = ContentPathProblem(relativePath); !problem.empty()) {
        throw ContentError(FullPath(relativePath), "", problem);
    }
    std::string path = Normalise(relativePath);
    if (auto it = byPath_.find(path); it != byPath_.end()) {
        return *it->second;
    }
    std::string file = FullPath(path);
    bool isTemplate = path.ends_with(".template.json");
    if (!isTemplate && !path.ends_with(".asset.json")) {
        throw ContentError(file, "", "not an asset file (*.asset.json) or a template (*.template.json)");
    }
    World::CurrentScope current(world_);  // load hooks (a mesh built from its template) run in this world
    // Taken before anything is adopted, so a failure also drops the assets loaded on the way: with
    // 3 assets before, whatever stands at index 3 and up goes.
    size_t mark = Mark();
    try {
        Json document = read(file);
        return isTemplate ? BuildTemplate(path, file, std::move(document)) : BuildAsset(path, file, document);
    } catch (...) {
        RollbackTo(mark);
        throw;
    }
}

engine::Asset& AssetStore::BuildTemplate(const std::string& path, const std::string& file, Json document) {
    if (!document.is_object()) {
        throw ContentError(file, "", "a template is one object node, got " + JsonKind(document));
    }
    auto original = std::make_unique<Template>();
    original->SetDocument(std::move(document));
    // Adopted before it is checked because the check expands it by its asset path, and an instance
    // of itself inside must find this entry to be reported. A failed check is undone by LoadWith.
    Template& t = static_cast<Template&>(Adopt(std::move(original), path));
    CheckTemplate(world_, t);
    OnLoaded(t, file);
    return t;
}

engine::Asset& AssetStore::BuildAsset(const std::string& path, const std::string& file,
                                      const Json& document) {
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string()) {
        throw ContentError(file, document.is_object() ? "/type" : "",
                           "an asset is an object with its \"type\" and its fields");
    }
    std::string typeName = document["type"].get<std::string>();
    const TypeInfo* type = Types().Find(typeName);
    if (!type) {
        throw ContentError(file, "/type", "unknown asset type '" + typeName + "'");
    }
    if (type->kind != TypeKind::Asset || !type->makeAsset) {
        throw ContentError(file, "/type", "'" + typeName + "' is not an asset type that can be created");
    }
    // Adopted before its fields are read, so a field that leads back to this path gets this
    // instance instead of loading it again.
    engine::Asset& asset = Adopt(type->makeAsset(), path);
    ReadAssetFields(*this, asset, document, file);
    OnLoaded(asset, file);
    return asset;
}

void AssetStore::OnLoaded(engine::Asset& asset, const std::string& file) {
    try {
        asset.OnLoaded();
    } catch (const ContentError& e) {
        // Assets name themselves by their path inside the content root; error lines name the file.
        throw e.file() == asset.assetPath() ? ContentError(file, e.location(), e.problem()) : e;
    }
}

engine::Asset& AssetStore::Adopt(std::unique_ptr<engine::Asset> asset, std::string path) {
    engine::Asset& ref = *asset;
    ObjectTable::Register(ref);
    if (!path.empty()) {
        path = Normalise(path);
        ref.SetAssetPath(path);
        // A name already set is kept; otherwise "assets/events/Play.asset.json" gives "Play".
        if (ref.name().empty()) {
            std::string stem = fs::path(path).filename().string();
            for (std::string_view suffix : {".asset.json", ".template.json"}) {
                if (stem.ends_with(suffix)) {
                    stem.resize(stem.size() - suffix.size());
                }
            }
            ref.SetName(stem);
        }
        // Replaces an earlier entry of the same path, whose asset stays owned by order_.
        byPath_[path] = &ref;
    }
    order_.push_back(std::move(asset));
    return ref;
}

std::vector<engine::Asset*> AssetStore::Loaded() const {
    std::vector<engine::Asset*> out;
    for (const auto& a : order_) {
        out.push_back(a.get());
    }
    return out;
}

void AssetStore::RollbackTo(size_t mark) {
    while (order_.size() > mark) {
        engine::Asset* a = order_.back().get();
        if (!a->assetPath().empty()) {
            auto it = byPath_.find(a->assetPath());
            // The path may since have been given to another asset, whose entry must stay.
            if (it != byPath_.end() && it->second == a) {
                byPath_.erase(it);
            }
        }
        // Destroys the asset, so references handed out since the mark are dangling from here on.
        order_.pop_back();
    }
}

}  // namespace engine::content
