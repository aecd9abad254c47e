#pragma once

namespace bulwark::tween {

/// Registers the tween step assets, sequences, the tweener component and their enums and records with
/// the content type registry. Safe to call more than once.
void RegisterTweenTypes();

}  // namespace bulwark::tween
