/*
 * Ties one listener on the service to this object's lifetime, so the service must still exist when
 * the object is destroyed.
 */
#include "Analytics/GameAnalyticRemoteConfig.h"

namespace KX::Analytic::RemoteConfig {

GameAnalyticRemoteConfig::GameAnalyticRemoteConfig(sdk::GameAnalytics& service)
    : service_(service) {
  listener_ = service_.AddRemoteConfigsListener([this] { MyOnRemoteConfigsUpdateFunction(); });
}

GameAnalyticRemoteConfig::~GameAnalyticRemoteConfig() {
  service_.RemoveRemoteConfigsListener(listener_);
}

}  // namespace KX::Analytic::RemoteConfig
