#pragma once
// In-place shuffle from the front, drawing from the world's shared generator:
// for i = 0 .. n-2, swap element i with one drawn from [i, n). Exactly n - 1
// draws, in order, so a given generator state always gives the same order.

#include <utility>

#include "platform/core/Random.h"

namespace bulwark::foundation {

namespace Extension {

template <class List>
void Shuffle(List& ts) {
    const int n = static_cast<int>(ts.size());
    for (int i = 0; i + 1 < n; ++i) {
        int j = engine::Random::Range(i, n);
        using std::swap;
        swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(j)]);
    }
}

}  // namespace Extension

namespace ListExtensions {

template <class List>
void Shuffle(List& ts) {
    Extension::Shuffle(ts);
}

}  // namespace ListExtensions

}  // namespace bulwark::foundation
