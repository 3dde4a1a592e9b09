#pragma once
// Bounds on the numbers content gives the economy, the same whether a template sets them or a
// level overrides them: a pile or a place is filled item by item (each item an object), so an
// amount or capacity far past these would stall the game at load, not just look odd.
namespace Brightfold {

// Items one place holds or one pile starts with.
inline constexpr int kMaxPlaceItems = 1000;
// Walking speeds, in metres per second: above 0, and at most this (a level is tens of metres across).
inline constexpr float kMaxWalkSpeed = 100.f;

}  // namespace Brightfold
