/*
 * Carries out the sub-commands that work on a content folder: checking it, rebuilding its
 * navigation data and writing a new asset file. Each Run function returns the exit status of the
 * process, with results on standard output and prefixed error lines on standard error. Checking
 * and baking load content inside a short-lived CommandWorld, and they must choose how shipped
 * navigation data is treated before the first load. Writing a new asset needs no world, only the
 * type registry.
 */
#include "ContentCommands.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "GameWorld.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataFile.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshFormat.h"
#include "platform/navigation/NavigationSettings.h"
#include "platform/ui/Font.h"

namespace bulwark {

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::content;

namespace {

/// Every error line of the executable starts so.
constexpr const char* kPrefix = "bulwark: ";

/// A world for a content command: loading content needs one, and nothing of it outlives the command. The
/// world that was current before is current again afterwards.
class CommandWorld {
public:
    // The data folder lies under the system's temporary folder, so a command does not work in the
    // player's own one. The content root is set here, before a caller can load anything.
    CommandWorld(const std::string& contentDir, const char* folder)
        : previous_(World::CurrentOrNull()), world_([folder] {
              WorldSettings settings;
              settings.dataDir = (fs::temp_directory_path() / folder).string();
              return settings;
          }()) {
        world_.GetSystem<AssetStore>().SetContentRoot(contentDir);
    }
    // This body runs before the members are destroyed, so the previous world is current again by
    // the time world_ is taken down.
    ~CommandWorld() {
        if (previous_) {
            previous_->MakeCurrent();
        }
    }
    World& operator*() { return world_; }

private:
    // Not owned, and null when no world was current; it must outlive this object. It has to stay
    // declared ahead of world_: members are initialised in this order, and read later it could
    // name the new world instead.
    World* previous_;
    World world_;
};

/// The content paths of the NavMeshData assets under `contentDir` whose data ships in a data file, sorted.
std::vector<std::string> ShippedNavigationAssets(const std::string& contentDir) {
    // The walk reports through `ec` instead of throwing: a missing folder gives an empty list, and
    // an error on the way ends the walk with what was found so far. is_regular_file writes to the
    // same `ec`, but increment sets it anew before the loop tests it.
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const std::string file = it->path().string();
        if (!it->is_regular_file(ec) || !file.ends_with(".asset.json")) {
            continue;
        }
        Json document;
        try {
            document = ReadJsonFile(file);
        } catch (const ContentError&) {
            continue;  // not ours to report: validate names every bad file
        }
        // A document that is not an object, such as an array, yields end() and is passed over by
        // the test below.
        const auto type = document.is_object() ? document.find("type") : document.end();
        if (type != document.end() && *type == "NavMeshData" && document.contains("sourceTemplate") &&
            document.contains("dataFile")) {
            // Relative to the content root and with forward slashes on every platform, the form in
            // which RunBakeNavigation hands it to the asset store.
            found.push_back(fs::relative(it->path(), contentDir).generic_string());
        }
    }
    // Directory order is unspecified; sorting keeps the command's output the same from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

// Built on the first call and shared afterwards. The third member of an entry is an optional check
// of the file, which returns an empty string when the file is good and the reason when it is not.
const std::vector<RequiredContent>& GameContentRequirements() {
    static const std::vector<RequiredContent> required{
        {"scenes/Boot.scene.json", "the scene the game starts with", nullptr},
        {"fonts/DejaVuSans.ttf", "the font of the interface",
         [](const std::string& file) {
             // Constructing the font is the whole test, and the object is dropped at once. Only
             // std::runtime_error and types derived from it become a message.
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
    std::vector<std::string> errors;
    {
        // The inner block ends the world before anything is printed; the error lines are plain
        // strings and outlive it.
        CommandWorld world(contentDir, "bulwark-validate");
        // Shipped navigation data built from another version of its level is an error here, where an
        // author looks, and only a warning and a build when the game starts.
        NavigationLoading(*world).shipped = ShippedNavigationData::RequireCurrent;
        errors = ValidateContent(*world, GameContentRequirements(), &app::GameProjectSettings());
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

// Rebuilds each asset in turn. A ContentError is counted and printed without stopping the others,
// so one run shows the trouble with several levels.
int RunBakeNavigation(const std::string& contentDir) {
    CommandWorld world(contentDir, "bulwark-bake-navigation");
    NavigationLoading(*world).shipped = ShippedNavigationData::Rebuild;
    auto& store = (*world).GetSystem<AssetStore>();
    int failed = 0;
    int written = 0;
    const std::vector<std::string> assets = ShippedNavigationAssets(contentDir);
    for (const std::string& path : assets) {
        try {
            // Loading builds from the template exactly as a start without the data file would.
            const NavMeshData& data = store.Load<NavMeshData>(path);
            // dataFile is text from an asset file and names the file about to be written, so it is
            // checked before it is turned into a full path. An empty answer means no problem.
            if (std::string problem = ContentPathProblem(data.dataFile); !problem.empty()) {
                throw ContentError(store.FullPath(path), "/dataFile", problem);
            }
            const std::string file = store.FullPath(data.dataFile);
            const std::string bytes = data.ToBytes();
            const FileRead old = ReadFileSafely(file, engine::detail::kMaxNavMeshFileBytes);
            // A file that already holds these bytes is left untouched and not counted as written.
            // Any status other than Read, as for a file that does not exist yet, leads on to the
            // write.
            if (old.status == FileReadStatus::Read && old.text == bytes) {
                std::cout << data.dataFile << ": up to date\n";
                continue;
            }
            std::error_code ec;
            // `ec` is not looked at: the write below is relied on to report a folder that could
            // not be made.
            fs::create_directories(fs::path(file).parent_path(), ec);
            try {
                WriteFileAtomically(file, bytes);
            } catch (const std::exception& e) {
                // Turned into a ContentError so that the outer handler counts it and the message
                // names the asset and its field.
                throw ContentError(store.FullPath(path), "/dataFile",
                                   "cannot write " + file + ": " + e.what());
            }
            ++written;
            std::cout << data.dataFile << ": written (" << data.polygonCount() << " polygons, from "
                      << data.sourceTemplate->assetPath() << ")\n";
        } catch (const ContentError& e) {
            ++failed;
            for (const std::string& line : e.Lines()) {
                std::cerr << kPrefix << line << "\n";
            }
        }
    }
    // The first number covers all assets found, whatever became of them: with 5 found, 2 written
    // and 1 failed, the other 2 were up to date. Finding none is no failure and returns 0.
    std::cout << contentDir << ": " << assets.size() << " navigation data files, " << written << " written";
    if (failed > 0) {
        std::cout << ", " << failed << " failed";
    }
    std::cout << "\n";
    return failed == 0 ? 0 : 1;
}

// Returns 2 for an unknown menu path, which is a bad argument, and 1 when the file exists already
// or cannot be written.
int RunNewAsset(const std::string& menuPath, const std::string& dir) {
    const TypeInfo* type = Types().FindByMenuPath(menuPath);
    if (!type || !type->makeAsset) {
        std::vector<std::string> known;
        for (const TypeInfo* t : Types().All()) {
            // The same conditions as for the lookup above, so the list offers only paths that this
            // command would accept.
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
    // An existing asset is never replaced. If the check itself fails, exists returns false and the
    // steps below meet the problem.
    if (fs::exists(file, ec)) {
        std::cerr << kPrefix << "new-asset: " << file.string() << " already exists\n";
        return 1;
    }
    // The return value is false for a folder that is already there, so only `ec` tells a failure.
    fs::create_directories(dir, ec);
    if (ec) {
        std::cerr << kPrefix << "new-asset: cannot make the folder " << dir << " (" << ec.message() << ")\n";
        return 1;
    }
    std::unique_ptr<engine::Asset> asset = type->makeAsset();
    Json document = Json::object();
    document["type"] = type->name;
    // Kept in a variable because items() only refers to the object; called on a temporary, it
    // would leave the loop reading a destroyed one. The values are those of a freshly made asset.
    Json fields = WriteFields(*asset);
    for (auto& [key, value] : fields.items()) {
        document[key] = value;
    }
    try {
        // Indented by two blanks and ended with a line break, so that the file can be edited by
        // hand.
        WriteFileAtomically(file.string(), document.dump(2) + "\n");
    } catch (const std::exception& e) {
        std::cerr << kPrefix << "new-asset: cannot write " << file.string() << " (" << e.what() << ")\n";
        return 1;
    }
    std::cout << file.string() << "\n";
    return 0;
}

}  // namespace bulwark
