#pragma once
// The one error of the content pipeline: a file, a place inside it and what is
// wrong there, reported as one line:
//   scenes/Game Scene.scene.json: /objects/2/components/0/speed: expected a number, got a string
// A load that found several problems throws the first, carrying the others (more()).

#include <stdexcept>
#include <string>
#include <vector>

namespace engine::content {

class ContentError : public std::runtime_error {
public:
    /// `file` relative to the content root where possible; `location` a JSON pointer ("/children/0") or a
    /// "line L, column C" position for malformed JSON; empty `location` means the whole file.
    ContentError(std::string file, std::string location, std::string problem)
        : std::runtime_error(Format(file, location, problem)),
          file_(std::move(file)),
          location_(std::move(location)),
          problem_(std::move(problem)) {}

    const std::string& file() const { return file_; }
    const std::string& location() const { return location_; }
    const std::string& problem() const { return problem_; }

    /// The further problems the same load found after this one, in the order found (possibly in other
    /// files that the load read).
    const std::vector<ContentError>& more() const { return more_; }
    void SetMore(std::vector<ContentError> more) { more_ = std::move(more); }

    /// Every problem of the load as its one line, this one first.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines{what()};
        for (const ContentError& further : more_) {
            lines.push_back(further.what());
        }
        return lines;
    }

private:
    static std::string Format(const std::string& file, const std::string& location,
                              const std::string& problem) {
        std::string line = file.empty() ? std::string("<content>") : file;
        line += ": ";
        if (!location.empty()) {
            line += location + ": ";
        }
        return line + problem;
    }

    std::string file_;
    std::string location_;
    std::string problem_;
    std::vector<ContentError> more_;
};

}  // namespace engine::content
