#pragma once
// What a renderer draws: every live mesh, sprite, text and particle component of
// the world, in the order they became live. Components join when enabled and
// leave when disabled, so a drawer never meets a dead or hidden one.

#include <unordered_map>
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
  const std::vector<MeshRenderer*>& Meshes() const { return meshes_.View(); }
  const std::vector<SpriteRenderer*>& Sprites() const { return sprites_.View(); }
  const std::vector<TextMesh*>& Texts() const { return texts_.View(); }
  const std::vector<ParticleSystem*>& Particles() const { return particles_.View(); }
  // Animators move what is drawn below their objects (walking, sitting, shaking, bobbing).
  const std::vector<Animator*>& Animators() const { return animators_.View(); }

  void Add(MeshRenderer* r) { meshes_.Add(r); }
  void Add(SpriteRenderer* r) { sprites_.Add(r); }
  void Add(TextMesh* r) { texts_.Add(r); }
  void Add(ParticleSystem* r) { particles_.Add(r); }
  void Add(Animator* r) { animators_.Add(r); }
  void Remove(MeshRenderer* r) { meshes_.Remove(r); }
  void Remove(SpriteRenderer* r) { sprites_.Remove(r); }
  void Remove(TextMesh* r) { texts_.Remove(r); }
  void Remove(ParticleSystem* r) { particles_.Remove(r); }
  void Remove(Animator* r) { animators_.Remove(r); }

 private:
  // The live components of one kind in the order they came. A scene going down
  // takes thousands away one by one: each leaves a hole found through its slot,
  // and the holes are closed, keeping the order, the next time the list is read.
  template <class T>
  class LiveList {
   public:
    void Add(T* item) {
      if (spare_.empty()) {
        slots_[item] = items_.size();
      } else {
        // A node kept from a removal: showing and hiding a bubble allocates nothing.
        auto node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = item;
        node.mapped() = items_.size();
        if (!slots_.insert(std::move(node)).inserted) slots_[item] = items_.size();
      }
      items_.push_back(item);
    }
    void Remove(T* item) {
      auto it = slots_.find(item);
      if (it == slots_.end()) return;
      items_[it->second] = nullptr;
      auto node = slots_.extract(it);
      if (spare_.size() < kSpareNodes) spare_.push_back(std::move(node));
      ++holes_;
    }
    const std::vector<T*>& View() const {
      if (holes_ > 0) {
        size_t out = 0;
        for (T* item : items_) {
          if (!item) continue;
          slots_[item] = out;
          items_[out++] = item;
        }
        items_.resize(out);
        holes_ = 0;
      }
      return items_;
    }

   private:
    mutable std::vector<T*> items_;
    mutable std::unordered_map<const T*, size_t> slots_;
    mutable size_t holes_ = 0;
    static constexpr size_t kSpareNodes = 64;
    std::vector<typename std::unordered_map<const T*, size_t>::node_type> spare_;
  };

  LiveList<MeshRenderer> meshes_;
  LiveList<SpriteRenderer> sprites_;
  LiveList<TextMesh> texts_;
  LiveList<ParticleSystem> particles_;
  LiveList<Animator> animators_;
};

RenderScene& Render(World& world);

}  // namespace engine
