#pragma once
// The engine log: information and warning lines, delivered to every sink in
// the order the sinks were added. The console sink (standard error) is on by
// default; tests add a capturing sink.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

namespace Log {

using Sink = std::function<void(LogLevel, const std::string&)>;

void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

/// Adds a sink; returns its id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);
/// Switches the standard-error sink on or off (on by default).
void SetConsoleEnabled(bool enabled);

}  // namespace Log
}  // namespace engine
