#pragma once
// The engine log: detail, information and warning lines, delivered to every
// sink in the order the sinks were added. The console sink (standard error) is
// on by default and shows information lines and above; its threshold is the
// command line's --quiet and --verbose. Tests add a capturing sink, which gets
// every line whatever the console shows.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// From the least to the most important: a sink threshold shows its level and the ones after it.
enum class LogLevel { Detail, Info, Warning, Error };

const char* ToString(LogLevel level);

namespace Log {

using Sink = std::function<void(LogLevel, const std::string&)>;

/// How a run was set up (folders, seed, settings): shown on the console only when asked for.
void Detail(std::string_view line);
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

/// Adds a sink; returns its id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);
/// Switches the standard-error sink on or off (on by default).
void SetConsoleEnabled(bool enabled);
/// The least important level the standard-error sink shows (LogLevel::Info by default).
void SetConsoleLevel(LogLevel lowest);

}  // namespace Log
}  // namespace engine
