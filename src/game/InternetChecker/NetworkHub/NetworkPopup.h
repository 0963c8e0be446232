#pragma once
// The network checker and its popup as scene objects, from the authored popup content
// (content/network_checker.json): a persistent root with the checker and a canvas over
// everything, the hub (hidden until it opens) with a backdrop that takes every tap, and
// the panel with its title, message and close button.

#include <string>

class ContentNode;
class NetworkChecker;
class NetworkCheckerHub;
namespace engine {
class GameObject;
class UiButton;
class World;
}  // namespace engine

struct NetworkCheckerNodes {
  engine::GameObject* root = nullptr;
  NetworkChecker* checker = nullptr;
  NetworkCheckerHub* hub = nullptr;
  engine::UiButton* closeButton = nullptr;
};

// Throws ContentError naming the file and the key path on a fault.
NetworkCheckerNodes BuildNetworkChecker(engine::World& world, const ContentNode& content);
// Reads the popup content of a content folder and builds it.
NetworkCheckerNodes BuildNetworkChecker(engine::World& world, const std::string& contentDir);
