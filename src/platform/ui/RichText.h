#pragma once
// Rich text: plain text with inline colour spans, "<color=#ff8800>3</color>".

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace engine {

/// A piece of text of one colour.
struct TextRun {
    std::string text;  ///< UTF-8
    Color color = Color::White();
    /// The colour is the text's base colour (outside every span), not one a span gave.
    bool baseColor = true;
};

/// Splits "<color=#RRGGBB>..</color>" (or #RRGGBBAA) spans out of rich text; the base colour is used outside
/// spans, spans nest, and anything that is not a well-formed tag is kept as text.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

}  // namespace engine
