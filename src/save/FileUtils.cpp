#include "save/FileUtils.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/AtomicFile.h"

void FileUtils::SaveToDisk(const std::string& s, const std::string& path) {
    engine::WriteFileAtomically(path, s);
}

std::string FileUtils::LoadFromDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    }
    return text.str();
}
