/*
 * Checks a content root by loading its files for real and collecting what goes wrong as text
 * lines. ValidateContent first judges the root folder and the required files, and returns early
 * when those show it is no content folder. After that it gathers the scene, template and asset
 * files, builds each scene in the given world and takes it down again, loads the others through
 * the asset store, and ends with the project file if settings were passed.
 */
#include "platform/content/ContentValidation.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/content/AssetStore.h"
#include "platform/content/Builder.h"
#include "platform/content/ContentFiles.h"

namespace engine::content {

namespace fs = std::filesystem;

namespace {

// Compares whole endings, so "Main.scene.json" counts while "project.json" does not; the project
// file has its own check at the end of ValidateContent.
bool IsContentFile(std::string_view name) {
    return name.ends_with(".scene.json") || name.ends_with(".template.json") || name.ends_with(".asset.json");
}

/// The content files below `root` (relative, with "/"), sorted, and the problems met while looking.
struct Search {
    std::vector<std::string> files;
    std::vector<std::string> problems;
};

Search FindContentFiles(const fs::path& root) {
    Search out;
    std::vector<fs::path> folders{root};  // a list, not recursion: folders may nest very deep
    while (!folders.empty()) {
        fs::path folder = std::move(folders.back());
        folders.pop_back();
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const fs::directory_entry& entry = *it;
            std::string name = entry.path().filename().string();
            std::error_code statusError;
            // symlink_status looks at the link itself, so links can be told apart before the
            // target's status takes its place.
            fs::file_status status = entry.symlink_status(statusError);
            if (fs::is_symlink(status)) {
                status = entry.status(statusError);
                if (statusError) {
                    if (IsContentFile(name)) {
                        out.problems.push_back(entry.path().string() + ": the link leads nowhere (" +
                                               statusError.message() + ")");
                    }
                    continue;
                }
                if (fs::is_directory(status)) {
                    continue;  // not followed: a link to a folder may lead back into it
                }
            }
            // Tested before the name, so a real folder called "x.scene.json" is searched and not
            // taken for a file.
            if (fs::is_directory(status)) {
                folders.push_back(entry.path());
            } else if (IsContentFile(name)) {
                // With root "content", the entry "content/scenes/Main.scene.json" is kept as
                // "scenes/Main.scene.json", the form the store's path calls take.
                out.files.push_back(entry.path().lexically_relative(root).generic_string());
            }
        }
        // Set by a failed open or by a failed step to the next entry; files already found in the
        // folder stay in the list.
        if (ec) {
            out.problems.push_back(folder.string() + ": the folder cannot be read (" + ec.message() + ")");
        }
    }
    // Directory order is unspecified, so sorting keeps the report in the same order from run to
    // run.
    std::sort(out.files.begin(), out.files.end());
    return out;
}

}  // namespace

void CheckSceneDocument(World& world, const Json& document, const std::string& file) {
    // Must outlive the loop below: creation steps wait for the scope to end, and by then the
    // objects are gone.
    World::ConstructionScope scope(world);
    Builder builder(world);
    for (SceneObject* built : builder.BuildScene(document, file)) {
        world.DestroyImmediate(*built);  // checked only: no creation step runs
    }
}

std::vector<std::string> ValidateContent(World& world, const std::vector<RequiredContent>& required,
                                         const std::vector<ProjectSetting>* project) {
    AssetStore& store = world.GetSystem<AssetStore>();
    const std::string& rootName = store.contentRoot();
    fs::path root(rootName);
    std::error_code ec;
    fs::file_status status = fs::status(root, ec);
    // A missing folder sets ec as well; it is let through here to get its own message below.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return {rootName + ": the content folder cannot be read (" + ec.message() + ")"};
    }
    if (!fs::exists(status)) {
        return {rootName + ": the content folder does not exist"};
    }
    if (!fs::is_directory(status)) {
        return {rootName + ": not a folder"};
    }

    std::vector<std::string> errors;
    std::string none;
    size_t missing = 0;
    for (const RequiredContent& r : required) {
        if (!store.Exists(r.path)) {
            errors.push_back(rootName + ": missing " + r.path + " (" + r.what + ")");
            ++missing;
        } else if (r.check) {
            if (std::string problem = r.check(store.FullPath(r.path)); !problem.empty()) {
                errors.push_back(problem);
            }
        }
        none += (none.empty() ? "" : ", ") + std::string("no ") + r.path + " (" + r.what + ")";
    }
    // With no required files both counts are 0, so the emptiness test keeps such a call from being
    // turned away.
    if (!required.empty() && missing == required.size()) {
        // Not a content folder: said in one line, and nothing below it is read.
        return {rootName + ": not a content folder: it has " + none};
    }

    Search search = FindContentFiles(root);
    errors.insert(errors.end(), search.problems.begin(), search.problems.end());
    // Seeded with the lines found so far, so a required file that failed its own check does not
    // get the same line twice.
    std::set<std::string> seen(errors.begin(), errors.end());
    auto report = [&](const std::string& line) {
        if (seen.insert(line).second) {
            errors.push_back(line);
        }
    };
    for (const std::string& relative : search.files) {
        try {
            if (relative.ends_with(".scene.json")) {
                std::string file = store.FullPath(relative);
                CheckSceneDocument(world, ReadJsonFile(file), file);
            } else {
                store.Load(relative);
            }
        } catch (const ContentError& e) {
            // A problem of a file this one refers to names that file, and is reported once.
            for (const std::string& line : e.Lines()) {
                report(line);
            }
        } catch (const std::exception& e) {
            report(store.FullPath(relative) + ": " + e.what());
        }
    }
    if (project) {
        for (const std::string& line : CheckProjectFile(store, *project)) {
            report(line);
        }
    }
    return errors;
}

}  // namespace engine::content
