// The screen changed shape: a window resized or made full screen, a tablet
// turned, a browser window dragged, the first window opened after the first
// scene was read. The canvas is fitted again and every object stays where its
// anchors put it, in the same frame.
#pragma once

namespace rr {

// Fit the canvas to a drawable of w x h pixels and lay out again every object
// of the running scene, of the survivors and of a scene read ahead: an object
// anchored to a corner or an edge keeps its distance to that corner or edge,
// a tween under way ends where it would have on this screen, and a part held
// by a finger stays under the finger.
void Refit(int w, int h);

}  // namespace rr
