#pragma once
// Selectable: the base of the controls (button, toggle, slider, input
// field, dropdown). It takes the pointer while interactable (and not locked
// by a canvas group), becomes the event system's selected object when
// pressed, and tints its target graphic by its state: normal, highlighted
// (pointer over it), pressed, selected or disabled.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace Varnok::Engine {

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;

  template <class V>
  void Fields(V& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("selectedColor", selectedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
  }
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  VARNOK_OBJECT(Selectable, Behaviour)
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by state; the graphic on the object when not set
  ColorBlock colors;

  bool IsInteractable() const;
  void SetInteractable(bool on);
  SelectionState GetState() const;
  // Makes this the event system's selected object.
  void Select();

  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnSelect() override;
  void OnDeselect() override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("interactable", interactable);
    v("targetGraphic", targetGraphic);
    v("colors", colors);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetInteractable", &Selectable::SetInteractable);
    m("Select", &Selectable::Select);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void UpdateTint();
  // A press from the left button (or a finger), on an interactable control.
  bool TakesPress(const PointerEventData& e) const;

  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
};

}  // namespace Varnok::Engine
