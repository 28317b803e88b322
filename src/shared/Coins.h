#pragma once

// The stored coin balance ("Coins"). Additions saturate at the largest 32-bit value instead of
// wrapping round to a negative balance.
namespace Coins {

int SaturatingAdd(int balance, int amount);
// Reads "Coins", adds `amount` (saturating), writes it back and returns the new balance; saves the
// store when `save` is true.
int Add(int amount, bool save);

}  // namespace Coins
