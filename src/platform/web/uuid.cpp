#include <stddef.h>
#include <sys/random.h>
#include <uuid/uuid.h>

#include <cstdio>
#include <random>

extern "C" {

void uuid_generate_random(uuid_t out) {
  if (getentropy(out, 16) != 0) {
    // Not expected in a browser; a GUID must still differ from the next one.
    static std::mt19937_64 fallback{std::random_device{}()};
    for (int i = 0; i < 16; ++i) out[i] = static_cast<unsigned char>(fallback());
  }
  out[6] = static_cast<unsigned char>((out[6] & 0x0F) | 0x40);  // version 4
  out[8] = static_cast<unsigned char>((out[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

void uuid_unparse_lower(const uuid_t uu, char* out) {
  std::snprintf(out, 37, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                uu[0], uu[1], uu[2], uu[3], uu[4], uu[5], uu[6], uu[7], uu[8], uu[9], uu[10],
                uu[11], uu[12], uu[13], uu[14], uu[15]);
}

}  // extern "C"
