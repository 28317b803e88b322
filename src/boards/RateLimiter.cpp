/*
 * Lazily refilled token buckets: a bucket changes only when its key asks, or when a sweep looks
 * for full ones to drop.
 */
#include "boards/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace boards {

bool RateLimiter::Take(const std::string& key, Clock::time_point now, int& retryAfter) {
  std::lock_guard lock(mutex_);
  auto refill = [&](Bucket& b) {
    const double seconds = std::chrono::duration<double>(now - b.filled).count();
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, seconds) * perSecond_);
    b.filled = now;
  };
  // Only a new key at the limit pays for the sweep over all buckets.
  if (buckets_.size() >= kMostKeys && !buckets_.contains(key)) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      refill(it->second);
      it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, added] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& bucket = it->second;
  refill(bucket);
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return true;
  }
  // At 30 a minute, 0.25 tokens lack 0.75: 1.5 s, told as 2.
  retryAfter = std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond_)));
  return false;
}

}  // namespace boards
