#pragma once
// A long-lived data asset: authored once, shared by reference, outliving the
// level scene. Its name is how level files and content refer to it.

#include <string>

class DataAsset {
 public:
  virtual ~DataAsset() = default;
  std::string name;
};
