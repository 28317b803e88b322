#include "shared/Coins.h"

#include <cstdint>
#include <limits>

#include "platform/prefs/Prefs.h"

namespace Coins {

int SaturatingAdd(int balance, int amount) {
  int64_t sum = static_cast<int64_t>(balance) + amount;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

int Add(int amount, bool save) {
  int balance = SaturatingAdd(qv::Prefs::GetInt("Coins", 0), amount);
  qv::Prefs::SetInt("Coins", balance);
  if (save) qv::Prefs::Save();
  return balance;
}

}  // namespace Coins
