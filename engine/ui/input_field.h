#pragma once
// InputField: a line of text the player types. Pressing it starts editing
// (it becomes the selected object); typed text is added at the end, within
// characterLimit and the content type (digits for integers, a decimal
// number, letters and digits); Backspace removes the last character;
// Return ends editing. Every change runs onValueChanged, the end of an edit
// onEndEdit (both authored, with the text). Its text component shows the
// text (dots for passwords), the placeholder shows while it is empty, and a
// blinking caret follows the text while editing.
#include <string>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/callback_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace Varnok::Engine {

class Text;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };
VARNOK_ENUM(ContentType, Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password)

class InputField final : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
  VARNOK_OBJECT(InputField, Selectable)
 public:
  std::string text;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // 0: none (counted in characters, not bytes)
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;
  float caretBlinkRate = 0.85f;  // blinks a second
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  CallbackList onValueChanged;
  CallbackList onEndEdit;

  const std::string& GetText() const { return text; }
  // Takes the text as it is (the limit and content type apply to typing).
  void SetText(std::string t);
  bool IsFocused() const { return editing_; }
  // Adds typed text as the field allows it.
  void Append(const std::string& typed);
  void Backspace();
  void EndEdit();
  Event<const std::string&>& ValueChanged() { return valueChanged_; }
  Event<const std::string&>& EndEditEvent() { return endEdit_; }

  void OnPointerClick(const PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnUpdateSelected() override;
  // Whether the caret shows now (editing, in the visible half of a blink).
  bool CaretVisible() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("text", text);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("characterLimit", characterLimit);
    v("contentType", contentType);
    v("readOnly", readOnly);
    v("caretBlinkRate", caretBlinkRate);
    v("caretColor", caretColor);
    v("onValueChanged", onValueChanged);
    v("onEndEdit", onEndEdit);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetText", &InputField::SetText);
  }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  bool Accepts(uint32_t codepoint, const std::string& current) const;
  void Changed();
  void Show();
  bool editing_ = false;
  double editStart_ = 0;
  Event<const std::string&> valueChanged_;
  Event<const std::string&> endEdit_;
};

// The caret of an input field: a thin bar after the last character, drawn
// while the field edits. Made by the field as a child of its text.
class InputFieldCaret final : public Graphic {
  VARNOK_OBJECT(InputFieldCaret, Graphic)
 public:
  Ref<InputField> field;
  void PopulateMesh(UIMesh& mesh) override;
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("field", field);
  }
};

}  // namespace Varnok::Engine
