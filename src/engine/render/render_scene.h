#pragma once
// What a renderer draws: every live mesh, sprite, text and particle component of
// the world, in the order they became live. Components join when enabled and
// leave when disabled, so a drawer never meets a dead or hidden one.

#include <vector>

namespace engine {

class World;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class ParticleSystem;
class Animator;

class RenderScene {
 public:
  const std::vector<MeshRenderer*>& Meshes() const { return meshes_; }
  const std::vector<SpriteRenderer*>& Sprites() const { return sprites_; }
  const std::vector<TextMesh*>& Texts() const { return texts_; }
  const std::vector<ParticleSystem*>& Particles() const { return particles_; }
  // Animators move what is drawn below their objects (walking, sitting, shaking, bobbing).
  const std::vector<Animator*>& Animators() const { return animators_; }

  void Add(MeshRenderer* r) { meshes_.push_back(r); }
  void Add(SpriteRenderer* r) { sprites_.push_back(r); }
  void Add(TextMesh* r) { texts_.push_back(r); }
  void Add(ParticleSystem* r) { particles_.push_back(r); }
  void Add(Animator* r) { animators_.push_back(r); }
  void Remove(MeshRenderer* r) { Erase(meshes_, r); }
  void Remove(SpriteRenderer* r) { Erase(sprites_, r); }
  void Remove(TextMesh* r) { Erase(texts_, r); }
  void Remove(ParticleSystem* r) { Erase(particles_, r); }
  void Remove(Animator* r) { Erase(animators_, r); }

 private:
  template <class T>
  static void Erase(std::vector<T*>& list, T* item) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  std::vector<MeshRenderer*> meshes_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<TextMesh*> texts_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Animator*> animators_;
};

RenderScene& Render(World& world);

}  // namespace engine
