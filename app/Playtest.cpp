/*
 * Plays every level of the game scene twice in child processes, once with the "win" autoplay and
 * once with "idle", and checks that the first wins and the second loses. The level table comes
 * from the scene's JSON, and each run gets a folder with its own progress file. RunPlaytest keeps
 * a limited number of children going, and as each one ends ReadRun turns its event and trace files
 * into a result. The table and the list of faults are printed only after the last child is done,
 * so their order does not depend on which run finished first.
 */
#include "Playtest.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameScene = "scenes/Game Scene.scene.json";

// A file that cannot be opened reads as empty text. The JSON parsers below then reject it as they
// would damaged content, so no caller checks for a missing file.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Searches depth first, an object's own components before its children, and stops at the first
// match. The result points into the given JSON, which must outlive it.
const nlohmann::json* FindLevelManager(const nlohmann::json& objects) {
    if (!objects.is_array()) {
        return nullptr;
    }
    for (const auto& object : objects) {
        if (!object.is_object()) {
            continue;
        }
        if (auto it = object.find("components"); it != object.end() && it->is_array()) {
            for (const auto& component : *it) {
                if (component.is_object() && component.value("type", "") == "LevelManager") {
                    return &component;
                }
            }
        }
        if (auto it = object.find("children"); it != object.end()) {
            if (const nlohmann::json* found = FindLevelManager(*it)) {
                return found;
            }
        }
    }
    return nullptr;
}

// "levels/Harbour.asset.json" becomes "Harbour". A name without that ending, or consisting of
// nothing else, stays whole.
std::string Stem(const std::string& assetPath) {
    std::string name = fs::path(assetPath).filename().string();
    const std::string suffix = ".asset.json";
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        name.resize(name.size() - suffix.size());
    }
    return name;
}

// Points at entries of the level and run vectors in RunPlaytest, so neither may grow while jobs
// exist.
struct Job {
    const PlaytestLevel* level = nullptr;
    bool win = false;
    fs::path folder;
    pid_t pid = -1;
    PlaytestRun* run = nullptr;
};

fs::path MakeWorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "bulwark-playtest-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own buffer.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder under " +
                                 fs::temp_directory_path().string());
    }
    return pattern;
}

// Starts args[0] as a path, with no search through PATH, and returns -1 when it cannot be started.
// The child inherits this process's environment.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the opening of the log: it makes stderr share stdout's file and write position,
    // so the two streams do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        // The pointers borrow from `args`, which stays alive for the whole call.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The first line of the run's output that names a fault, else its last line.
std::string ProblemLine(const fs::path& log) {
    std::istringstream lines(ReadWhole(log));
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("bulwark: ", 0) == 0) {
            return line;
        }
        if (!line.empty()) {
            last = line;
        }
    }
    return last.empty() ? "no output" : last;
}

// Reads what a finished run left: its app events and the last line of its trace.
void ReadRun(const Job& job, int status) {
    PlaytestRun& run = *job.run;
    // A run that did not exit with 0 is judged by its output alone; its events and trace are not
    // read.
    if (status != 0) {
        run.result = PlaytestRun::Result::Broken;
        run.problem = ProblemLine(job.folder / "output.txt");
        return;
    }
    run.result = PlaytestRun::Result::NoOutcome;
    std::istringstream events(ReadWhole(job.folder / "events.jsonl"));
    double start = 0;
    for (std::string line; std::getline(events, line);) {
        // Parsing without exceptions turns a cut-off or foreign line into a value that is no
        // object, and the line is skipped.
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object()) {
            continue;
        }
        const std::string name = event.value("event", "");
        const double time = event.value("time", 0.0);
        if (name == "Level Started") {
            start = time;
        } else if (name == "Level Completed" || name == "Level Failed") {
            run.result = name == "Level Completed" ? PlaytestRun::Result::Won : PlaytestRun::Result::Lost;
            run.seconds = time - start;
            // Only the first outcome counts. A start at 2.5 and a completion at 40.0 give 37.5
            // seconds.
            break;
        }
    }
    const std::string traceText = ReadWhole(job.folder / "trace.jsonl");
    run.walking = WalkingSeconds(traceText);
    std::istringstream trace(traceText);
    std::string last;
    for (std::string line; std::getline(trace, line);) {
        if (!line.empty()) {
            last = std::move(line);
        }
    }
    // The counters come from the last line that is not empty, thus from the end of the run.
    // Without a readable line they keep their initial values.
    auto frame = nlohmann::json::parse(last, nullptr, false);
    if (frame.is_object()) {
        run.deflected = frame.value("deflected", 0);
        run.killed = frame.value("killed", 0);
    }
}

// The share of a won level's time spent walking, as the table prints it.
std::string WalkingShare(const PlaytestRun& run) {
    // Also keeps the division below from meeting a zero time. A win in 48 seconds with 12 of them
    // walking prints "25 %".
    if (run.result != PlaytestRun::Result::Won || run.seconds <= 0) {
        return "-";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", 100.0 * run.walking / run.seconds);
    return text;
}

std::string Describe(const PlaytestRun& run) {
    char text[64];
    switch (run.result) {
        case PlaytestRun::Result::Won:
            // The number widths here and in the lost case differ by one to make up for the longer
            // word, so both texts come out 12 characters wide, the width of their columns.
            std::snprintf(text, sizeof text, "won %6.1f s", run.seconds);
            return text;
        case PlaytestRun::Result::Lost:
            std::snprintf(text, sizeof text, "lost %5.1f s", run.seconds);
            return text;
        case PlaytestRun::Result::NoOutcome:
            return "no outcome";
        case PlaytestRun::Result::Broken:
            return "broken";
    }
    return {};
}

}  // namespace

// Credits each walking frame with the time since the timed frame before it. Frames at 1.0 walking,
// 1.5 walking, 2.5 in another phase and 3.0 walking give 0.5 + 0.5 = 1 second; the first frame has
// nothing before it and adds nothing.
double WalkingSeconds(const std::string& traceText) {
    std::istringstream lines(traceText);
    double walking = 0;
    std::optional<double> before;
    for (std::string line; std::getline(lines, line);) {
        auto frame = nlohmann::json::parse(line, nullptr, false);
        if (!frame.is_object() || !frame.contains("time") || !frame["time"].is_number()) {
            continue;
        }
        const double time = frame["time"].get<double>();
        const auto phase = frame.find("phase");
        if (before && phase != frame.end() && phase->is_string() && *phase == "walking") {
            // A clock that steps back adds nothing instead of taking time away.
            walking += std::max(0.0, time - *before);
        }
        // Updated for frames of every phase, or the next walking frame would also be credited with
        // the time spent in between.
        before = time;
    }
    return walking;
}

// Throws std::runtime_error when the scene, its LevelManager or one of the two lists is missing;
// an empty list is accepted.
std::vector<PlaytestLevel> ReadPlaytestLevels(const std::string& contentDir) {
    const fs::path scene = fs::path(contentDir) / kGameScene;
    auto json = nlohmann::json::parse(ReadWhole(scene), nullptr, false);
    if (!json.is_object()) {
        throw std::runtime_error(scene.string() + ": not a scene that can be read");
    }
    const nlohmann::json* manager = json.contains("objects") ? FindLevelManager(json["objects"]) : nullptr;
    if (!manager) {
        throw std::runtime_error(scene.string() + ": no LevelManager in the scene");
    }
    std::vector<PlaytestLevel> levels;
    // The shown number runs on across both lists while the index starts again in each. With three
    // levels in the first list, the second one to repeat has shown number 5 and index 1.
    int shown = 1;
    for (const char* list : {"allLevels", "levelsToRepeatAfterCompletion"}) {
        auto it = manager->find(list);
        if (it == manager->end() || !it->is_array()) {
            throw std::runtime_error(scene.string() + ": the LevelManager has no list \"" + list + "\"");
        }
        int index = 0;
        for (const auto& entry : *it) {
            // An entry without an asset still takes its number, so the levels after it keep
            // theirs.
            std::string asset = entry.is_object() ? entry.value("asset", "") : "";
            levels.push_back({shown++, index++, std::string(list) != "allLevels", Stem(asset), asset});
        }
    }
    return levels;
}

// Returns the first level whose number or name matches, ignoring case in names. Numbers are
// compared as text, so "02" does not find level 2. The pointer is into `levels` and ends with that
// vector.
const PlaytestLevel* FindPlaytestLevel(const std::vector<PlaytestLevel>& levels, const std::string& text) {
    auto lower = [](std::string s) {
        // Takes the character as unsigned because tolower is undefined for negative values other
        // than EOF.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    for (const PlaytestLevel& l : levels) {
        if (std::to_string(l.shown) == text || lower(l.name) == lower(text)) {
            return &l;
        }
    }
    return nullptr;
}

std::string ListPlaytestLevels(const std::vector<PlaytestLevel>& levels) {
    std::string known;
    for (const PlaytestLevel& l : levels) {
        known += (known.empty() ? "" : ", ") + std::to_string(l.shown) + " (" + l.name + ")";
    }
    return known;
}

// The index counts within the level's own list, the shown number across both. The ordered JSON
// type writes the keys in the order they are set here.
std::string FreshProgressFor(const PlaytestLevel& level) {
    nlohmann::ordered_json record;
    record["currentLevelIndex"] = level.index;
    record["currentLevelToDisplay"] = level.shown;
    record["levelIndicesToRepeat"] = nlohmann::json::array();
    return record.dump();
}

// Returns 0 only when every level passed both ways, else 1. Failures before the first run go to
// stderr, the results to `out`.
int RunPlaytest(const PlaytestOptions& options, std::FILE* out) {
    std::vector<PlaytestLevel> levels;
    fs::path work;
    try {
        levels = ReadPlaytestLevels(options.contentDir);
        work = MakeWorkFolder();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bulwark: %s\n", e.what());
        return 1;
    }

    // Two runs a level, each in its own folder with a fresh "level.dat" for that level.
    std::vector<PlaytestRun> runs(levels.size() * 2);
    std::vector<Job> jobs;
    for (size_t i = 0; i < levels.size(); ++i) {
        for (bool win : {true, false}) {
            Job job;
            job.level = &levels[i];
            job.win = win;
            job.folder = work / ("level-" + std::to_string(levels[i].shown) + (win ? "-win" : "-idle"));
            // Level i owns slots 2i for win and 2i + 1 for idle, which the table below relies on.
            // The vector has its full size already, so the pointer stays valid.
            job.run = &runs[i * 2 + (win ? 0 : 1)];
            fs::create_directories(job.folder / "data");
            // The stream is closed by the end of the statement, so the progress is on disk before
            // any child starts.
            std::ofstream(job.folder / "data" / "level.dat", std::ios::binary) << FreshProgressFor(levels[i]);
            jobs.push_back(job);
        }
    }

    // Holds pointers into `jobs`, which is complete by now and no longer grows.
    std::map<pid_t, Job*> running;
    size_t next = 0;
    // Zero or a negative job count still runs one child at a time.
    const size_t parallel = static_cast<size_t>(std::max(1, options.jobs));
    // Fills the free places, then waits for one child to end, until no job is left to start and
    // none is running.
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && running.size() < parallel) {
            Job& job = jobs[next++];
            const fs::path& f = job.folder;
            job.pid = Spawn(
                {options.executable, "--headless", "--autoplay", job.win ? "win" : "idle", "--levels", "1",
                 "--frames", std::to_string(options.frameLimit), "--seed", std::to_string(options.seed),
                 "--content", options.contentDir, "--data-dir", (f / "data").string(), "--events",
                 (f / "events.jsonl").string(), "--trace", (f / "trace.jsonl").string()},
                f / "output.txt");
            if (job.pid < 0) {
                job.run->problem = "cannot run " + options.executable;
                continue;
            }
            running[job.pid] = &job;
        }
        // Happens when the remaining jobs could not be started; waiting for a child would then
        // make no sense.
        if (running.empty()) {
            continue;
        }
        int status = 0;
        pid_t done = waitpid(-1, &status, 0);
        // waitpid reports any child of this process, so one that was not started here is passed
        // over.
        auto it = running.find(done);
        if (it == running.end()) {
            continue;
        }
        // A child ended by a signal has no exit status; -1 stands in for it and marks the run as
        // broken.
        ReadRun(*it->second, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        running.erase(it);
    }

    std::fprintf(out, "%-6s %-22s %-12s %-8s %-12s %9s %6s\n", "level", "content", "win", "walking", "idle",
                 "deflected", "killed");
    std::vector<std::string> faults;
    for (size_t i = 0; i < levels.size(); ++i) {
        const PlaytestLevel& level = levels[i];
        const PlaytestRun& win = runs[i * 2];
        const PlaytestRun& idle = runs[i * 2 + 1];
        const std::string name = (level.repeatable ? "repeat: " : "") + level.name;
        std::fprintf(out, "%-6d %-22s %-12s %-8s %-12s %9d %6d\n", level.shown, name.c_str(),
                     Describe(win).c_str(), WalkingShare(win).c_str(), Describe(idle).c_str(), win.deflected,
                     win.killed);
        const std::string where = "level " + std::to_string(level.shown) + " (" + name + ")";
        // Anything but a win is a fault here, including a run that reached its frame limit with no
        // outcome; the idle run must likewise have lost.
        if (win.result != PlaytestRun::Result::Won) {
            faults.push_back(where + ": win did not win" + (win.problem.empty() ? "" : ": " + win.problem));
        }
        if (idle.result != PlaytestRun::Result::Lost) {
            faults.push_back(where + ": idle did not lose" +
                             (idle.problem.empty() ? "" : ": " + idle.problem));
        }
    }
    if (faults.empty()) {
        std::fprintf(out, "all %zu levels won by win and lost by idle\n", levels.size());
        std::error_code ec;
        // The work folder is deleted only when all went well. After a fault it stays, since the
        // files in it show what happened.
        fs::remove_all(work, ec);
        return 0;
    }
    for (const std::string& fault : faults) {
        std::fprintf(out, "%s\n", fault.c_str());
    }
    std::fprintf(out, "the runs' events, traces and output are kept in %s\n", work.c_str());
    return 1;
}

}  // namespace app
