// The draggable tool: anything the child picks up and carries with a finger
// (workshop tools and parts, the fuel nozzle, the injured person, the clinic
// instruments). It follows the finger inside optional limits, comes to the
// front while held, hides the scene's tutorial hands on the first touch and
// on release stays put or goes back to where it was picked up. What the drag
// achieves is up to the contact rules of the scene.
//
// Switch the component off to stop the dragging (the object stays where it
// is), or remove it for good once the tool has done its work.
#pragma once
#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

enum class Indicator { No, Yes };
enum class GrabPoint { AnyWhere, Pivot };
enum class Clamping { Clamp, NonClamp };
enum class OnUpPosition { CurrentPosition, StartPosition };
enum class PositionType { Position, LocalPosition };
enum class Movement { Smooth, Fast };
enum class ObjectParticle { No, Yes };
enum class LevelWork { NoNeed, Grage, CarLoader, WaterBoad, Plane };
enum class HandlingPipe { No, First, Second, Thired };

// The carrying settings that both draggable kinds take from the scene.
struct DragSettings {
  GrabPoint GrabArea = GrabPoint::AnyWhere;
  Movement MovetoStart = Movement::Smooth;
  Clamping ClampType = Clamping::Clamp;
  OnUpPosition Position = OnUpPosition::CurrentPosition;
  PositionType Type = PositionType::Position;
  float X1 = 0, X2 = 0, Y1 = 0, Y2 = 0, Z = 0;
  rr::Canvas* canvas = nullptr;
  bool isFront = true;
  bool Animbool = false;
  int scale = 0;

  void DescribeDrag(rr::Fields& f);
};

class GrageToolDrag : public rr::Behaviour,
                      public DragSettings,
                      public rr::IPointerDownHandler,
                      public rr::IPointerUpHandler,
                      public rr::IBeginDragHandler,
                      public rr::IDragHandler,
                      public rr::IEndDragHandler {
 public:
  HandlingPipe _handlingPipe = HandlingPipe::No;
  ObjectParticle _ObjectParticle = ObjectParticle::No;
  Indicator Indicate = Indicator::No;
  bool EnableIndicator = false;
  rr::GameObject* IndicatorImg = nullptr;
  rr::GameObject* IndicatorImg2 = nullptr;
  LevelWork Level = LevelWork::NoNeed;
  rr::ParticleSystem* _ParticlePlay = nullptr;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const rr::PointerEvent& e) override;
  void OnPointerUp(const rr::PointerEvent& e) override;
  void OnBeginDrag(const rr::PointerEvent& e) override;
  void OnDrag(const rr::PointerEvent& e) override;
  void OnEndDrag(const rr::PointerEvent& e) override;

  rr::Vec3 startPosition() const { return StartPosition; }
  rr::Vec3 localStartPosition() const { return LocalPosition; }

  // ---- The carrying steps, shared with the workshop's own tool variant.
  // Hide the tutorial hands of the active scene's controller (by scene name).
  static void HideSceneHands(std::string_view sceneName);
  // The controller type whose hands a scene hides ("" for none).
  static std::string_view HandControllerOf(std::string_view sceneName);
  // The idle pulses started with the scene.
  static void StartIdlePulses(rr::GameObject* o, bool animbool, int scale);
  // Pulse the scale towards (to, to) and back, for ever, from 2 s on.
  static void Pulse(rr::GameObject* o, float to);
  // Put the object's pivot under the finger (keeps its z).
  static void GrabAtPivot(rr::GameObject* o, rr::Canvas* canvas, rr::Vec2 screen);
  // Add a canvas of its own that draws the object in front; returns it.
  static rr::Canvas* BringToFront(rr::GameObject* o, int order, const char* layer);
  // Remove the canvas added by BringToFront, if any.
  static void DropFromFront(rr::Canvas*& front);
  // Move by the finger's movement (screen pixels), then clamp.
  static void Follow(rr::GameObject* o, rr::Canvas* canvas, rr::Vec2 deltaPx, Clamping clamp, PositionType type,
                     float x1, float x2, float y1, float y2, float z);
  // Back to where the finger went down, at once or over 0.1 s.
  static void ReturnTo(rr::GameObject* o, PositionType type, Movement how, rr::Vec3 world, rr::Vec3 local);
  // The object's canvas group, made to catch touches; without one the
  // object cannot be dragged, which is said once in the log.
  static rr::CanvasGroup* TakeCanvasGroup(rr::GameObject* o, const char* type, bool& warned);
  // Touches pass through a carried object, and reach it again when it is put down.
  static void LetTouchesThrough(rr::CanvasGroup* g, bool through);
  // Below lo: lo; else above hi: hi (so a box given the wrong way round still ends somewhere).
  static float ClampTo(float v, float lo, float hi);

 private:
  void ToolEffectsOn();
  void ToolEffectsOff();

  rr::GameObject* RT = nullptr;
  rr::CanvasGroup* canvasgroup = nullptr;
  rr::Vec3 StartPosition;
  rr::Vec3 StartRotation;
  rr::Vec3 LocalPosition;
  rr::Canvas* front_ = nullptr;
  bool warned_ = false;
};

}  // namespace game
