#pragma once
// The namespace-qualified name of a type, as the compiler spells it
// ("FacebookEventHandler", "game::Thing"), for log lines and object names.

#include <string>
#include <string_view>

namespace foundation {

template <class T>
constexpr std::string_view TypeName() {
    std::string_view f = __PRETTY_FUNCTION__;  // "... TypeName() [with T = X; ...]"
    constexpr std::string_view marker = "T = ";
    size_t start = f.find(marker) + marker.size();
    size_t end = f.find_first_of(";]", start);
    return f.substr(start, end - start);
}

}  // namespace foundation
