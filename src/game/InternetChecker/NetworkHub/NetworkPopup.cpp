/*
 * Builds the object tree under an inactive root, wires it and only then activates it, so no
 * component wakes with its fields unset. Content values are read while the objects are being made,
 * so a fault can surface midway; the public builder then destroys the root and passes the error
 * on. The returned nodes are plain pointers into the tree and are valid only while those objects
 * live.
 */
#include "InternetChecker/NetworkHub/NetworkPopup.h"

#include "InternetChecker/NetworkHub/NetworkChecker.h"
#include "InternetChecker/NetworkHub/NetworkCheckerHub.h"
#include "Level/Content/ContentNode.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace {

engine::UiRect& Place(engine::GameObject& object, const ContentNode& node) {
  auto& rect = object.AddComponent<engine::UiRect>();
  rect.Place({0.5f, 0.5f}, node["position"].Vec2(), node["size"].Vec2());
  return rect;
}

// The keys are parameters because the close button's node holds two colours: "color" for its face
// and "text_color" for its label.
void AddText(engine::GameObject& object, const ContentNode& node, const std::string& textKey,
             const std::string& colorKey) {
  auto& text = object.AddComponent<engine::UiText>();
  text.text = node[textKey].String();
  text.fontSize = node["font_size"].Float();
  text.color = node[colorKey].Color();
}

// Fails on the value's own node, so the message names the key at fault, such as scale_seconds. 0
// is refused, 0.1 passes.
float Positive(const ContentNode& node) {
  const float value = node.Float();
  if (!(value > 0.f)) node.Fail("must be a number of seconds above 0");
  return value;
}

NetworkCheckerNodes BuildInto(engine::World& world, engine::GameObject& root,
                              const ContentNode& content) {
  NetworkCheckerNodes nodes;
  nodes.root = &root;
  auto& canvas = root.AddComponent<engine::UiCanvas>();
  canvas.sortOrder = content["sort_order"].Int();

  engine::GameObject& hubObject = world.CreateObject("NetworkCheckerHub", &root.GetTransform());
  // Its own flag keeps the hub hidden when the root is activated at the end; Open switches it on.
  hubObject.SetActive(false);
  hubObject.AddComponent<engine::UiRect>().Stretch();
  auto& backdrop = hubObject.AddComponent<engine::UiImage>();
  backdrop.color = content["backdrop_color"].Color();  // a raycast target: taps stop here

  engine::GameObject& panel = world.CreateObject("Main", &hubObject.GetTransform());
  const ContentNode look = content["panel"];
  panel.AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, 0}, look["size"].Vec2());
  auto& panelImage = panel.AddComponent<engine::UiImage>();
  panelImage.color = look["color"].Color();
  panelImage.cornerRadius = look["corner_radius"].Float();
  // Open scales the panel to 1 from the scale it has, so it must start at 0 to grow in.
  panel.GetTransform().SetLocalScale(engine::Vec3(0.f));

  engine::GameObject& title = world.CreateObject("Title", &panel.GetTransform());
  Place(title, content["title"]);
  AddText(title, content["title"], "text", "color");
  engine::GameObject& message = world.CreateObject("Message", &panel.GetTransform());
  Place(message, content["message"]);
  AddText(message, content["message"], "text", "color");

  const ContentNode button = content["close_button"];
  engine::GameObject& close = world.CreateObject(button["name"].String(), &panel.GetTransform());
  Place(close, button);
  auto& face = close.AddComponent<engine::UiImage>();
  face.color = button["color"].Color();
  face.cornerRadius = button["corner_radius"].Float();
  nodes.closeButton = &close.AddComponent<engine::UiButton>();
  engine::GameObject& label = world.CreateObject("Label", &close.GetTransform());
  AddText(label, button, "text", "text_color");

  nodes.hub = &hubObject.AddComponent<NetworkCheckerHub>();
  nodes.hub->main = &panel.GetTransform();
  nodes.hub->_scaleSeconds = Positive(content["scale_seconds"]);
  nodes.closeButton->onClick.Add(nodes.hub, &NetworkCheckerHub::Close);

  nodes.checker = &root.AddComponent<NetworkChecker>();
  nodes.checker->recheckTime = Positive(content["recheck_seconds"]);
  nodes.checker->_networkCheckerHub = nodes.hub;
  // Comes last because activation lets the checker start, and its Start and loop read the hub
  // pointer and the interval set above.
  root.SetActive(true);
  return nodes;
}

}  // namespace

NetworkCheckerNodes BuildNetworkChecker(engine::World& world, const ContentNode& content) {
  engine::GameObject& root = world.CreateObject("NetworkChecker");
  root.SetActive(false);  // wakes once it is complete
  try {
    return BuildInto(world, root, content);
  } catch (...) {
    // The other objects all hang below the root, so destroying it also removes those made before
    // the fault.
    world.Destroy(root);  // nothing half-built stays behind
    throw;
  }
}

NetworkCheckerNodes BuildNetworkChecker(engine::World& world, const std::string& contentDir) {
  // The file is loaded before the builder runs, so an unreadable or malformed one throws before
  // any object is made.
  return BuildNetworkChecker(world, LoadContentFile(contentDir + "/network_checker.json"));
}
