#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace boards {

// Token buckets, one per key (an address, a player): each request takes a token; a bucket holds
// at most `burst` and gains `perMinute` a minute. Safe to call from several threads.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60), burst_(burst) {}

  // True when the key may make a request now; else false with the seconds until it may.
  bool Take(const std::string& key, Clock::time_point now, int& retryAfter);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point filled;
  };
  // Buckets kept at most; beyond it the full ones are forgotten (a full bucket is a new one).
  static constexpr std::size_t kMostKeys = 100000;

  const double perSecond_;
  const double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace boards
