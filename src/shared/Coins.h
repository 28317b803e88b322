#pragma once

// The stored coin balance: every read and write of it comes through here. Additions saturate at
// the largest 32-bit value instead of wrapping round to a negative balance.
namespace Coins {

// The stored balance, 0 when none is stored.
int Balance();
// Writes `balance` over the stored one; saves the store when `save` is true.
void Set(int balance, bool save);
int SaturatingAdd(int balance, int amount);
// Reads the balance, adds `amount` (saturating), writes it back and returns the new balance; saves
// the store when `save` is true.
int Add(int amount, bool save);

}  // namespace Coins
