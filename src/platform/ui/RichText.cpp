/*
 * Splits text into coloured runs with a stack of colours: an opening tag pushes one and a closing
 * tag pops it. Text gathered so far is flushed before either change, so that it keeps the colour
 * it was written under. Whatever is not accepted as a tag is copied through byte by byte.
 */
#include "platform/ui/RichText.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at the start of `s`; returns its length, or 0.
size_t ReadColorTag(std::string_view s, Color& out) {
    constexpr std::string_view kOpen = "<color=#";
    if (s.substr(0, kOpen.size()) != kOpen) {
        return 0;
    }
    size_t end = s.find('>', kOpen.size());
    if (end == std::string_view::npos) {
        return 0;
    }
    std::string_view hex = s.substr(kOpen.size(), end - kOpen.size());
    // Besides fixing the two accepted forms, an even length guarantees that the loop below can
    // read digits in pairs.
    if (hex.size() != 6 && hex.size() != 8) {
        return 0;
    }
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]);
        int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return 0;
        }
        // "80" gives 128 / 255, about 0.5. With six digits the fourth channel keeps its initial 1,
        // which is opaque.
        channels[i / 2] = (hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return end + 1;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) {
            // A stack of one means no span is open. A span that repeats the base colour still
            // counts as its own colour, so later recolouring of the base leaves it alone.
            runs.push_back({current, stack.back(), stack.size() == 1});
            current.clear();
        }
    };
    constexpr std::string_view kClose = "</color>";
    size_t i = 0;
    while (i < text.size()) {
        Color c;
        if (size_t n = ReadColorTag(text.substr(i), c)) {
            flush();
            stack.push_back(c);
            i += n;
        } else if (text.substr(i, kClose.size()) == kClose && stack.size() > 1) {
            // Reached only while a span is open, so the base colour is never popped and a stray
            // closing tag stays visible as text.
            flush();
            stack.pop_back();
            i += kClose.size();
        } else {
            current += text[i++];
        }
    }
    // Emits the tail, including that of a span left unclosed.
    flush();
    return runs;
}

}  // namespace engine
