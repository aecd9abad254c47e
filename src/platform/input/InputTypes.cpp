#include "platform/input/InputTypes.h"

namespace engine {

void RegisterInputTypes() {}

}  // namespace engine
