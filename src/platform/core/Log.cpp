/*
 * Sends each log line to standard error, if the console is on and the level reaches its threshold,
 * then to the added sinks in order. The level functions all go through Write, and the settings and
 * sinks live in one state object made on first use.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Detail:
            return "detail";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

namespace {

struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool console = true;
    LogLevel consoleLevel = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    // An owned copy, because a view need not end in the zero byte that %s relies on.
    std::string text(line);
    if (s.console && level >= s.consoleLevel) {
        std::fprintf(stderr, "[%s] %s\n", ToString(level), text.c_str());
    }
    // A sink may remove itself while we deliver: walk a copy.
    auto sinks = s.sinks;
    // A sink removed during this walk still gets this line; one added during it starts with the
    // next.
    for (auto& [id, sink] : sinks) {
        sink(level, text);
    }
}

void Detail(std::string_view line) {
    Write(LogLevel::Detail, line);
}
void Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Warning(std::string_view line) {
    Write(LogLevel::Warning, line);
}
void Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

int AddSink(Sink sink) {
    LogState& s = State();
    // Ids count up from 1 and removal does not give them back, so an old id cannot remove a later
    // sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}

void SetConsoleLevel(LogLevel lowest) {
    State().consoleLevel = lowest;
}

}  // namespace Log
}  // namespace engine
