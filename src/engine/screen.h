// The window (or the headless frame) and how the reference canvas sits in it.
// The canvas is fitted by height; a wider screen extends the canvas width, a
// narrower one (down to 4:3) is fitted by width and extends the height.
#pragma once
#include <algorithm>

#include "engine/math.h"

namespace rr {

struct Screen {
  static inline int pixelW = 1920, pixelH = 1080;
  static inline float canvasW = 1920, canvasH = 1080;  // canvas units on screen
  static inline float scale = 1;                       // pixels per canvas unit
  static inline float offsetX = 0, offsetY = 0;        // letterbox, pixels
  static constexpr float kRefW = 1920, kRefH = 1080;
  static constexpr float kMaxH = 1440;  // the canvas height on a 4:3 screen
  static constexpr float kMaxW = 2640;  // the canvas width on the widest screen we support (22:9)
  // Counts the times the screen changed shape while running (Refit), so
  // whoever placed something by the screen's edges knows to place it again.
  static inline unsigned changes = 0;

  // How the canvas sat on the screen at one moment.
  struct Fit {
    float scale, offsetX, offsetY, canvasW, canvasH;
    Vec2 ToWorld(Vec2 px) const {
      return {(px.x - offsetX) / scale - canvasW * 0.5f, canvasH * 0.5f - (px.y - offsetY) / scale};
    }
  };
  static Fit Now() { return {scale, offsetX, offsetY, canvasW, canvasH}; }

  static void Resize(int w, int h) {
    pixelW = w > 0 ? w : 1;
    pixelH = h > 0 ? h : 1;
    float aspect = float(pixelW) / float(pixelH);
    if (aspect >= kRefW / kRefH) {
      scale = pixelH / kRefH;
      canvasH = kRefH;
      canvasW = pixelW / scale;
      offsetX = offsetY = 0;
    } else {
      // Narrower (a 4:3 tablet): fit by width and show more above and
      // below, up to 4:3 (kMaxH units); narrower still is letterboxed.
      scale = pixelW / kRefW;
      canvasW = kRefW;
      canvasH = std::min(pixelH / scale, kMaxH);
      offsetX = 0;
      offsetY = (pixelH - canvasH * scale) * 0.5f;
    }
  }
  // Screen pixels (y down) to world canvas units (origin centre, y up).
  static Vec2 ToWorld(Vec2 px) { return Now().ToWorld(px); }
  static Vec2 ToScreen(Vec2 w) {
    return {(w.x + canvasW * 0.5f) * scale + offsetX, (canvasH * 0.5f - w.y) * scale + offsetY};
  }
};

}  // namespace rr
