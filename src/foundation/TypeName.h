#pragma once
// The name of a type as the compiler spells it, less the game folder's namespace ("LevelDataManager" for
// bulwark::save::LevelDataManager, "game::Thing" for game::Thing), for log lines and object names: the
// game's names stay those of its classes, whichever folder holds them.

#include <string>
#include <string_view>

namespace bulwark::foundation {

/// `qualified` without a leading "bulwark::<folder>::"; any other name is returned as it is.
constexpr std::string_view WithoutFolderNamespace(std::string_view qualified) {
    constexpr std::string_view root = "bulwark::";
    if (qualified.substr(0, root.size()) != root) {
        return qualified;
    }
    const std::string_view rest = qualified.substr(root.size());
    const size_t folderEnd = rest.find("::");
    return folderEnd < rest.find('<') ? rest.substr(folderEnd + 2) : qualified;
}

template <class T>
constexpr std::string_view TypeName() {
    std::string_view f = __PRETTY_FUNCTION__;  // "... TypeName() [with T = X; ...]"
    constexpr std::string_view marker = "T = ";
    size_t start = f.find(marker) + marker.size();
    size_t end = f.find_first_of(";]", start);
    return WithoutFolderNamespace(f.substr(start, end - start));
}

}  // namespace bulwark::foundation
