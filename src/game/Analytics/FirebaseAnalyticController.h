#pragma once
// Starts the platform's app-analytics service and sends its events once the service's
// dependency check has succeeded. The check completes on another thread; all it does
// there is set `isInitialized` (or log why not), which the sends read on the game thread.

#include <atomic>
#include <string>

#include "Common/Singleton.h"

namespace KX::Analytic {

class FirebaseAnalyticController : public KX::Utils::Singleton<FirebaseAnalyticController> {
 public:
  static bool IsInitialized() { return isInitialized.load(); }

  // Each returns at once while the service has not started (or there is no controller).
  static void TrackingAdRevenue(double revenue, const std::string& adUnitId,
                                const std::string& adType, const std::string& precision,
                                const std::string& networkName, const std::string& placementName);
  static void TrackingLevelStart(const std::string& level, const std::string& mode);
  static void TrackingLevelEnd(const std::string& level, const std::string& mode,
                               const std::string& success);
  static void TrackingIAP(const std::string& id, const std::string& price,
                          const std::string& currency);

 protected:
  void CustomAwake() override;

 private:
  friend struct FirebaseAnalyticControllerTestAccess;
  static inline std::atomic<bool> isInitialized{false};
};

}  // namespace KX::Analytic
