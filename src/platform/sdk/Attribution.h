#pragma once
// Local stand-in for the attribution service: a configuration, a component
// that hosts the service, and its start call. The stand-in keeps what it was
// given so tools and tests can see it.

#include <string>
#include <vector>

#include "platform/core/World.h"

namespace engine::sdk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AttributionConfig {
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel)
        : appToken(std::move(appToken)),
          environment(environment),
          allowSuppressLogLevel(allowSuppressLogLevel) {}
    std::string appToken;
    AttributionEnvironment environment;
    bool allowSuppressLogLevel;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool sendInBackground = false;
};

/// The component that hosts the attribution service in a scene.
class AttributionHost : public Behaviour {};

/// What the stand-ins were asked to do, in order ("attribution start", "social init", ...).
class SdkJournal : public WorldSystem {
public:
    explicit SdkJournal(World&) {}
    void Record(std::string call) { calls_.push_back(std::move(call)); }
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
};

namespace Attribution {
/// Starts the service with `config`; each start is kept.
void Start(const AttributionConfig& config);
const std::vector<AttributionConfig>& Starts();
}  // namespace Attribution

}  // namespace engine::sdk
