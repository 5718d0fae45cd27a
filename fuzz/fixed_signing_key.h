// A signing key made from a fixed seed, so that a target's seed inputs can carry
// images that verify.
#pragma once
#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "package/os_image.h"

struct FixedSigningKey {
  package::PublicKey pub;
  package::SecretKey secret;
  explicit FixedSigningKey(std::string_view seedText) {
    if (sodium_init() < 0) abort();
    uint8_t seed[crypto_sign_SEEDBYTES] = {};
    std::memcpy(seed, seedText.data(), std::min(seedText.size(), sizeof seed));
    crypto_sign_seed_keypair(pub.data(), secret.data(), seed);
  }
};
