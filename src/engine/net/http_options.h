#pragma once
// What every request of the game is made with: its headers, and the client's options
// (time-out, answer cap, the authorities TLS peers are checked against).

#include <cstddef>
#include <string>

#include "engine/settings.h"

namespace engine {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpOptions {
  double timeoutSeconds = 15.0;
  size_t maxResponseBytes = size_t{32} << 20;
  // PEM file of the certificate authorities TLS peers are checked against, in place of
  // the system's; empty: the system's.
  std::string caFile;

  // The time-out and the CA file from the settings; a time-out that is not a positive
  // number of seconds is logged as a warning and the default kept, a CA file that cannot
  // be read is logged (every TLS request then fails, naming it).
  static HttpOptions FromSettings(const Settings& settings);
};

}  // namespace engine
