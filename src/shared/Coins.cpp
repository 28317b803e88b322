/*
 * Keeps the balance as one integer in the stored settings; Add goes through the other three
 * functions, so the clamping and the optional save are each done in one place.
 */
#include "shared/Coins.h"

#include <cstdint>
#include <limits>

#include "platform/prefs/Prefs.h"
#include "shared/StoredKeys.h"

namespace Coins {

int SaturatingAdd(int balance, int amount) {
  // Widened before adding: 2147483647 + 1 gives 2147483648 here and comes back as 2147483647.
  int64_t sum = static_cast<int64_t>(balance) + amount;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

int Balance() { return qv::Prefs::GetInt(StoredKeys::kCoins, 0); }

void Set(int balance, bool save) {
  qv::Prefs::SetInt(StoredKeys::kCoins, balance);
  if (save) qv::Prefs::Save();
}

int Add(int amount, bool save) {
  const int balance = SaturatingAdd(Balance(), amount);
  Set(balance, save);
  return balance;
}

}  // namespace Coins
