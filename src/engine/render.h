// The draw list: what the frame shows, in drawing order. Canvases draw in
// their sorting order (a canvas with its own sorting gets its own slot, so a
// dragged object comes to the front); inside a canvas, objects draw in
// hierarchy order. The pointer raycast walks the same list backwards.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/math.h"

namespace rr {

struct DrawCmd {
  enum class Kind : uint8_t { Image, Text, Particle };
  Kind kind = Kind::Image;
  bool raycast = false;       // the pointer can hit it
  const GameObject* obj = nullptr;
  const Image* image = nullptr;
  const Text* text = nullptr;
  Affine m;                   // object space to world
  Vec2 rectMin, rectMax;      // the rectangle in object space
  Color color;                // tint with group alpha applied
  const Sprite* sprite = nullptr;
};

class DrawList {
 public:
  std::vector<DrawCmd> cmds;
  // hidden: objects and pictures switched off are listed too (everything
  // the scene may show as it stands, for the renderer's look ahead).
  void Build(bool hidden = false);
  // Make room now for a new scene or tree, as Build would (a list built
  // only when a finger comes is then ready for it).
  void KeepRoom();
  // Topmost raycastable object under a world point.
  GameObject* Raycast(Vec2 world) const;
  static int LayerIndex(const std::string& layer);
  static inline std::vector<std::string> layers = {"Default", "Background", "UICanvas", "Drag", "Popup", "Overlay"};

 private:
  struct Slot {
    int layer, order, seq;
    size_t begin, end;
  };
  struct Pending {
    const GameObject* obj;
    Affine parent;
    float alpha;
    bool blocked;
    int layer, order, seq;
  };
  void Visit(const GameObject* o, const Affine& parent, float alpha, bool blocked, bool slotRoot);
  // Room for everything the world's trees could draw, shown or not.
  void Reserve();
  enum Kind : signed char { kOther, kImage, kText, kParticles, kCanvas, kGroup };
  static Kind KindOf(const Component* c);
  std::vector<DrawCmd> scratch_;
  std::vector<Pending> pending_;
  std::vector<Slot> slots_;
  std::vector<size_t> order_;
  uint64_t reservedAt_ = ~uint64_t(0);  // World::treesAdded() when Reserve last ran
  bool hidden_ = false;
};

// The renderer behind the draw list (SDL in a window or into a surface).
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Draw(const DrawList& list) = 0;
  virtual bool SavePng(const std::string& path) = 0;
};

}  // namespace rr
