#pragma once
// One input of the content-loader fuzz target, shared with the test that replays the inputs it found.
//
// The first byte picks the kind of document (its value modulo 3: 0 a scene, 1 a template, 2 an asset; the
// seed files start with the digits "0", "1" and "2"); the rest is the document's text. References inside
// it resolve against the world's content root. Scenes are checked as `bulwark validate` checks them (built
// and taken back, no creation step); templates and assets are loaded as the asset store loads their files.

#include <string_view>

#include "platform/core/World.h"

namespace bulwark_fuzz {

/// Loads `input` into `world`. A bad document throws content::ContentError, as the loader refuses bad
/// content; any other exception, a crash or a sanitizer report is a fault of the loader.
void LoadContentFuzzInput(engine::World& world, std::string_view input);

}  // namespace bulwark_fuzz
