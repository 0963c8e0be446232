/*
 * Names the store key for user info.
 */
#pragma once

#include <string_view>

namespace Storage {

class DbKey {
 public:
  static constexpr std::string_view USER_INFO = "USER_INFO";
};

}  // namespace Storage
