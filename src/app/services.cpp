#include "app/services.h"

#include "RemoteFlags/AmplitudeServices.h"
#include "engine/device/device_facts.h"
#include "engine/net/http_client.h"

namespace app {

void InstallServices(engine::World& world, const engine::Settings& settings) {
  engine::Http(world, settings);
  engine::Device(world, settings);
  AddAmplitude(world, settings);
}

}  // namespace app
