/*
 * Turns the program's arguments into an Options record, and that record into the settings of a
 * game world. The first argument decides the route: a sub-command takes what follows by position
 * and returns at once, while anything else goes through a loop that reads options from left to
 * right. Parsing opens no file and prints nothing: a mistake comes back as text in
 * ParseResult::error, and an empty error means the options may be used. WorldOptionsFor is meant
 * for options that parsed without an error, because a failed parse leaves them half filled.
 */
#include "CommandLine.h"

#include <charconv>
#include <limits>
#include <random>

namespace app {

// The README's command section shows this text as it stands (a test compares the two).
const char* UsageText() {
    // A raw string: line breaks, quotes and indentation come out as typed, and the text already
    // ends with a line break. The limits and defaults in it are written by hand, so a change to
    // the parser or to Options has to be repeated here.
    return R"(bulwark [options]            play in a window (mouse or touch); without a display it says so and the win
                             autopilot plays three levels headless
  --headless                 no window
  --autoplay MODE            an autopilot plays, through pointer input only: win aims like a good player,
                             idle presses PLAY, NEXT and RETRY and never aims
  --levels N                 stop at the end of the frame in which the N-th level was won or lost
  --frames N                 stop after N frames (headless runs without --levels stop after 180 frames)
  --seed N                   seed of the shared random generator and of the autopilot
  --level N                  start at level N (its number in the playtest table, or its name) in a data
                             folder of its own: the saved progress is neither read nor changed
  --data-dir DIR             persistent data folder, a writable folder (progress "level.dat", preferences)
  --content DIR              content root (default: "content" beside the executable, or the installed one)
  --events FILE              app events, one JSON object a line (default: app-events.jsonl in the data folder)
  --trace FILE               per-frame game state, one JSON object a line (see "Traces")
  --replay FILE              scripted pointer input, one JSON object a line (see "Replay files")
  --screenshot FILE          after the run, draw the last frame offscreen and save a PNG
  --size WxH                 view size in pixels (default 540x960, portrait)
  --profile                  at the end, milliseconds a frame per phase (average and worst) and the worst frame
  --overlay                  frame-time overlay from the start (F3 shows and hides it in the window)
  --quality LEVEL            drawing quality: low, medium (the default) or high; it sets the shadow map
                             (512, 1024 or 2048 texels, soft-edged at medium and high) and multisampling
                             (4x at high). Without it, the stored preference "quality" (0 low, 1 medium,
                             2 high) decides
  --quiet                    show only warnings and the summary of the run
  --verbose                  show every log line, how the run was set up (folders, seed, settings) too
  --version                  the version of this build
  --help                     this text
bulwark validate [DIR]       check every content file (default: the content root); exit 1 with the errors
bulwark bake-navigation [DIR]
                             build the levels' navigation data into the data files their navigation
                             assets name, so that no start builds it (run it after changing a level)
bulwark new-asset MENU DIR   write a new asset of the type with that menu path into DIR
bulwark playtest [DIR]       play every level headless with both autopilots from a fresh start of it and
                             print a table; exit 1 when win does not win a level or idle does not lose it
bulwark map LEVEL FILE.png [DIR]
                             draw a top-down picture of one level (LEVEL: its number in the playtest
                             table, or its name)

Exit status: 0 done; 1 content or data error (one line), or a playtest that failed; 2 bad arguments (one
line).
)";
}

std::string VersionText() {
    // The std::string on the left is what makes + join text; two plain literals could not be
    // added.
    return std::string("bulwark ") + BULWARK_VERSION;
}

namespace {

// Reads the whole of `text` as a decimal number from min to max, both included. `out` is written
// only on success, so a caller's default survives a bad value. All three arguments share the type
// T, so plain int literals as limits fit only an int `out`.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no blanks and stops at the first character that does not fit, so the end
    // has to be compared too: "12x" reads 12 but ends at the x and is refused. Empty text and a
    // number too large for T are reported through ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

// Splits at the first small x: "540x960" gives "540" and "960". "540x960x2" leaves "960x2" for the
// height, which ParseNumber refuses, and a missing side fails as empty text. The width is stored
// before the height is read, so after a false result `w` may already have changed.
bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return ParseNumber(text.substr(0, x), w, 16, 8192) && ParseNumber(text.substr(x + 1), h, 16, 8192);
}

}  // namespace

// `args` must not contain the program's own name, since args[0] is compared with the sub-commands.
// On an error the result still carries the options read up to that point.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    size_t i = 0;
    // Stores the message and returns a copy of the result, so that an error can be reported and
    // the function left in one statement.
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };

    if (!args.empty() && (args[0] == "validate" || args[0] == "bake-navigation")) {
        o.command = args[0] == "validate" ? Options::Command::Validate : Options::Command::BakeNavigation;
        // The size counts the sub-command itself: "validate a b" has size 3 and is reported as 2
        // arguments.
        if (args.size() > 2) {
            return fail(args[0] + " takes at most one folder, got " + std::to_string(args.size() - 1) +
                        " arguments");
        }
        // Without a folder commandDir stays empty, which is how the caller can tell that none was
        // named.
        if (args.size() == 2) {
            o.commandDir = args[1];
        }
        return r;
    }
    if (!args.empty() && args[0] == "playtest") {
        o.command = Options::Command::Playtest;
        if (args.size() > 2) {
            return fail("playtest takes at most one folder, got " + std::to_string(args.size() - 1) +
                        " arguments");
        }
        if (args.size() == 2) {
            o.commandDir = args[1];
        }
        return r;
    }
    if (!args.empty() && args[0] == "map") {
        o.command = Options::Command::Map;
        // Three or four words including "map" itself, the fourth being the folder. The level stays
        // text because it may be a number or a name; whether it exists is not checked here.
        if (args.size() < 3 || args.size() > 4) {
            return fail(
                "map needs a level and a picture file, and at most a content folder, for example: map 3 "
                "level3.png");
        }
        o.mapLevel = args[1];
        o.mapFile = args[2];
        if (args.size() == 4) {
            o.commandDir = args[3];
        }
        return r;
    }
    if (!args.empty() && args[0] == "new-asset") {
        o.command = Options::Command::NewAsset;
        // A menu path with a blank in it must arrive as one argument, which is why the example in
        // the message puts it in quotes.
        if (args.size() != 3) {
            return fail(
                "new-asset needs a menu path and a folder, for example: new-asset \"Level/Level Content\" "
                "content/assets");
        }
        o.menuPath = args[1];
        o.commandDir = args[2];
        return r;
    }

    // A repeated option simply overwrites the earlier one: "--seed 1 --seed 2" gives 2. --help and
    // --version do not end the loop, so a bad argument after them is still an error.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the value of option `a` and moves i onto it, so that the loop's own ++i then
        // steps to the next option. On null the error is already set and the caller only has to
        // return r. An empty value counts as missing, because an empty string in Options means
        // that the option was not given.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.command = Options::Command::Help;
        } else if (a == "--version") {
            o.command = Options::Command::Version;
        } else if (a == "--quiet" || a == "--verbose") {
            const engine::LogLevel level =
                a == "--quiet" ? engine::LogLevel::Warning : engine::LogLevel::Detail;
            // Info doubles as "neither was given yet". "--quiet --quiet" passes because the level
            // is the same, while "--quiet --verbose" finds Warning where it wants Detail and
            // fails, in either order.
            if (o.logLevel != engine::LogLevel::Info && o.logLevel != level) {
                return fail("--quiet and --verbose ask for opposite things; give one");
            }
            o.logLevel = level;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--profile") {
            o.profile = true;
        } else if (a == "--overlay") {
            o.overlay = true;
        } else if (a == "--autoplay") {
            const std::string* v = value("a mode, win or idle");
            if (!v) {
                return r;
            }
            // A word that is not a mode gives nullopt, the same value as no option at all, so it
            // has to be turned into an error right here.
            o.autoplay = ParseAutoplayMode(*v);
            if (!o.autoplay) {
                return fail("--autoplay needs win or idle, not '" + *v + "'");
            }
        } else if (a == "--quality") {
            const std::string* v = value("a quality level, low, medium or high");
            if (!v) {
                return r;
            }
            engine::QualityLevel level = engine::kDefaultQualityLevel;
            if (!engine::ParseQualityLevel(*v, level)) {
                return fail("--quality needs low, medium or high, not '" + *v + "'");
            }
            // Set only after the word was understood; an empty `quality` has to keep meaning that
            // the option was not given.
            o.quality = level;
        } else if (a == "--levels") {
            const std::string* v = value("a number of levels");
            int n = 0;
            if (!v) {
                return r;
            }
            if (!ParseNumber(*v, n, 1, std::numeric_limits<int>::max())) {
                return fail("--levels needs a whole number of at least 1, not '" + *v + "'");
            }
            o.levels = n;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            int64_t n = 0;
            if (!v) {
                return r;
            }
            // The type is spelled out because the literal 1 is an int and would otherwise clash
            // with int64_t when the compiler deduces T.
            if (!ParseNumber<int64_t>(*v, n, 1, std::numeric_limits<int64_t>::max())) {
                return fail("--frames needs a whole number of at least 1, not '" + *v + "'");
            }
            o.frames = n;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            uint32_t n = 0;
            if (!v) {
                return r;
            }
            // The full range is allowed, 0 included, so no number is left over to mean "no seed";
            // the optional does that. "-1" is refused rather than wrapped round, since from_chars
            // accepts no minus sign for an unsigned type.
            if (!ParseNumber<uint32_t>(*v, n, 0, std::numeric_limits<uint32_t>::max())) {
                return fail("--seed needs a whole number from 0 to 4294967295, not '" + *v + "'");
            }
            o.seed = n;
        } else if (a == "--size") {
            const std::string* v = value("a size such as 540x960");
            if (!v) {
                return r;
            }
            if (!ParseSize(*v, o.width, o.height)) {
                return fail("--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), not '" + *v + "'");
            }
        } else if (a == "--level") {
            const std::string* v = value("a level number or name");
            if (!v) {
                return r;
            }
            o.startLevel = *v;
        } else if (a == "--data-dir" || a == "--content" || a == "--events" || a == "--trace" ||
                   a == "--replay" || a == "--screenshot") {
            const std::string* v = value(a == "--data-dir" || a == "--content" ? "a folder" : "a file");
            if (!v) {
                return r;
            }
            // Picks the field to write as a reference, so the assignment below lands in Options
            // itself. The last branch takes whatever is left, at present only --screenshot: an
            // option added to the condition above needs its own branch here, or its value would
            // end up in screenshotFile.
            std::string& target = a == "--data-dir"  ? o.dataDir
                                  : a == "--content" ? o.contentDir
                                  : a == "--events"  ? o.eventsFile
                                  : a == "--trace"   ? o.traceFile
                                  : a == "--replay"  ? o.replayFile
                                                     : o.screenshotFile;
            target = *v;
        } else if (a == "validate" || a == "bake-navigation" || a == "new-asset" || a == "playtest" ||
                   a == "map") {
            // Reached when something precedes the sub-command, as in "--quiet validate". The word
            // is known but misplaced, so the message says that instead of calling it unknown.
            return fail("'" + a + "' must come first on the command line");
        } else {
            return fail("unknown argument '" + a + "' (see bulwark --help)");
        }
    }
    return r;
}

// Carries over only what the world itself needs; settings of the run, such as the frame limit, the
// autopilot and the trace file, stay in Options.
GameWorldOptions WorldOptionsFor(const Options& options) {
    GameWorldOptions world;
    world.contentRoot = options.contentDir;
    world.dataDir = options.dataDir;
    // Headless runs are repeatable by default; a window gives a fresh game each time.
    if (options.seed) {
        // A given seed wins in both kinds of run, so a windowed game can be repeated as well.
        world.seed = *options.seed;
    } else if (!options.headless) {
        // Only a window without a seed gets here. A headless run without one leaves world.seed at
        // the default of GameWorldOptions, which is the same each time.
        world.seed = static_cast<uint32_t>(std::random_device{}());
    }
    world.quality = options.quality;
    world.width = options.width;
    world.height = options.height;
    // Copied only when a file was named, so that otherwise the field keeps the default it has in
    // GameWorldOptions.
    if (!options.eventsFile.empty()) {
        world.eventsFile = options.eventsFile;
    }
    world.profile = options.profile;
    world.profileOverlay = options.overlay;
    return world;
}

}  // namespace app
