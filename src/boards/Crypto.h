#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace boards {

// SHA-256 through OpenSSL's libcrypto, fed in pieces; the digest as 64 lower-case hex digits.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  Sha256& Add(std::string_view bytes);
  // Ends the hash: nothing may be added after it.
  std::string Hex();

  static std::string Of(std::string_view bytes) { return Sha256().Add(bytes).Hex(); }

 private:
  evp_md_ctx_st* context_;
};

// `count` bytes of the system's cryptographic random source as hex digits; throws when it fails.
std::string RandomHex(std::size_t count);

// Whether two secrets (or their hashes) are equal, in a time that depends only on their lengths,
// so a guesser learns nothing from how long a refusal takes.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace boards
