/*
 * Ties the drawable components to their world's RenderScene: enabling adds a component to its
 * list, disabling takes it out. The scene holds plain pointers, so a component must leave it
 * before being destroyed.
 */
#include "engine/render/renderers.h"

#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/world.h"

namespace engine {

// Makes the scene on first use, so no setup has to come before the first component is enabled.
RenderScene& Render(World& world) {
  if (RenderScene* scene = world.GetSystem<RenderScene>()) return *scene;
  return world.AddSystem<RenderScene>();
}

void MeshRenderer::OnEnable() {
  Render(GetWorld()).Add(this);
}
void MeshRenderer::OnDisable() {
  Render(GetWorld()).Remove(this);
}
void SpriteRenderer::OnEnable() {
  Render(GetWorld()).Add(this);
}
void SpriteRenderer::OnDisable() {
  Render(GetWorld()).Remove(this);
}
void TextMesh::OnEnable() {
  Render(GetWorld()).Add(this);
}
void TextMesh::OnDisable() {
  Render(GetWorld()).Remove(this);
}
void ParticleSystem::OnEnable() {
  Render(GetWorld()).Add(this);
  if (playOnEnable) Play();
}
// Only the live particles go; playing_ and time_ keep their values.
void ParticleSystem::OnDisable() {
  Render(GetWorld()).Remove(this);
  particles_.clear();  // a hidden effect leaves nothing behind in the air
}
void Animator::OnEnable() {
  Render(GetWorld()).Add(this);
}
void Animator::OnDisable() {
  Render(GetWorld()).Remove(this);
}

}  // namespace engine
