#include "ContentCommands.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "GameWorld.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/World.h"
#include "platform/ui/Font.h"

namespace bulwark {

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::content;

namespace {

/// Every error line of the executable starts so.
constexpr const char* kPrefix = "bulwark: ";

}  // namespace

const std::vector<RequiredContent>& GameContentRequirements() {
    static const std::vector<RequiredContent> required{
        {"scenes/Boot.scene.json", "the scene the game starts with", nullptr},
        {"fonts/DejaVuSans.ttf", "the font of the interface",
         [](const std::string& file) {
             try {
                 Font font(file);
                 return std::string();
             } catch (const std::runtime_error& e) {
                 return std::string(e.what());
             }
         }},
    };
    return required;
}

int RunValidate(const std::string& contentDir) {
    World* previous = World::CurrentOrNull();
    std::vector<std::string> errors;
    {
        // A world of its own: loading content needs one, and nothing of it outlives the check.
        WorldSettings settings;
        settings.dataDir = (fs::temp_directory_path() / "bulwark-validate").string();
        World world(settings);
        world.GetSystem<AssetStore>().SetContentRoot(contentDir);
        errors = ValidateContent(world, GameContentRequirements(), &app::GameProjectSettings());
    }
    if (previous) {
        previous->MakeCurrent();
    }
    for (const std::string& line : errors) {
        std::cerr << kPrefix << line << "\n";
    }
    if (!errors.empty()) {
        return 1;
    }
    std::cout << contentDir << ": content is valid\n";
    return 0;
}

int RunNewAsset(const std::string& menuPath, const std::string& dir) {
    const TypeInfo* type = Types().FindByMenuPath(menuPath);
    if (!type || !type->makeAsset) {
        std::vector<std::string> known;
        for (const TypeInfo* t : Types().All()) {
            if (t->kind == TypeKind::Asset && !t->menuPath.empty() && t->makeAsset) {
                known.push_back("\"" + t->menuPath + "\"");
            }
        }
        std::sort(known.begin(), known.end());
        std::string list;
        for (const auto& k : known) {
            list += (list.empty() ? "" : ", ") + k;
        }
        std::cerr << kPrefix << "new-asset: unknown asset menu path \"" << menuPath
                  << "\"; known: " << (list.empty() ? "none" : list) << "\n";
        return 2;
    }
    std::string name = type->defaultFileName.empty() ? type->name : type->defaultFileName;
    fs::path file = fs::path(dir) / (name + ".asset.json");
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::cerr << kPrefix << "new-asset: " << file.string() << " already exists\n";
        return 1;
    }
    fs::create_directories(dir, ec);
    if (ec) {
        std::cerr << kPrefix << "new-asset: cannot make the folder " << dir << " (" << ec.message() << ")\n";
        return 1;
    }
    std::unique_ptr<engine::Asset> asset = type->makeAsset();
    Json document = Json::object();
    document["type"] = type->name;
    Json fields = WriteFields(*asset);
    for (auto& [key, value] : fields.items()) {
        document[key] = value;
    }
    try {
        WriteFileAtomically(file.string(), document.dump(2) + "\n");
    } catch (const std::exception& e) {
        std::cerr << kPrefix << "new-asset: cannot write " << file.string() << " (" << e.what() << ")\n";
        return 1;
    }
    std::cout << file.string() << "\n";
    return 0;
}

}  // namespace bulwark
