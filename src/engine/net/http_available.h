#pragma once
// Whether this build can make HTTP requests at all. The desktop's can (libcurl, loaded at
// the first request); the web's has none yet, and its services then run as they do with
// no host set.

namespace engine {

bool HttpAvailable();

}  // namespace engine
