#pragma once
// The panel animation of the notice overlay: Open and Close run it, and `onCompleted`
// is called once the running step has finished.

#include <functional>

namespace KX::Ad::Utils {

class IAnimationInform {
 public:
  virtual ~IAnimationInform() = default;
  std::function<void()> onCompleted;
  virtual void Open() = 0;
  virtual void Close() = 0;
};

}  // namespace KX::Ad::Utils
