#pragma once
// The two functions of libuuid the game calls, for the page (libuuid is not built for
// it): random version-4 GUIDs from the browser's cryptographic source.

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char uuid_t[16];

void uuid_generate_random(uuid_t out);
void uuid_unparse_lower(const uuid_t uu, char* out);

#ifdef __cplusplus
}
#endif
