/*
 * Turns selection and key input into edits of a UTF-8 string. OnSelect opens an edit,
 * OnUpdateSelected feeds it typed text and keys, and EndEdit closes it on Return or deselection.
 * Changes to the text made through the methods pass through Changed, which refreshes the shown
 * text before telling listeners. The caret is a separate graphic that asks the field whether to
 * show and reads its place from the text's layout.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(InputField)
VARNOK_DEFINE_TYPE(InputFieldCaret)

namespace {
constexpr int32_t kBackspace = 8, kReturn = 13;
constexpr int32_t kKeypadEnter = 0x40000058;  // SDL's keycode for the keypad's Enter

size_t CountChars(const std::string& s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts once.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The characters of a UTF-8 text, each as its bytes and codepoint.
template <class F>
void ForChars(const std::string& s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length; a byte that cannot start a character is passed on alone, so
    // the loop moves forward even on malformed text.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = s.size() - i;
    // The mask keeps the payload bits of the lead byte: for C3 A9 it leaves 3, and the next line
    // makes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = n == 1 ? c : (c & (0x7F >> n));
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    f(s.substr(i, n), cp);
    i += n;
  }
}
}  // namespace

void InputField::Awake() {
  Selectable::Awake();
  // The caret lives beside the text it follows.
  if (Text* t = textComponent.Get()) {
    SceneObject* c = SceneObject::Create("Caret", &t->GetTransform());
    c->AddComponent<RectTransform>()->Stretch();
    auto* caret = c->AddComponent<InputFieldCaret>();
    caret->field = this;
    // Otherwise the caret, stretched over the text, could take the pointer meant for the field.
    caret->raycastTarget = false;
  }
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::SetText(std::string t) {
  // An unchanged text raises nothing, so a listener that sets the same text again does not loop.
  if (t == text) return;
  text = std::move(t);
  Changed();
}

void InputField::Changed() {
  Show();
  // A listener may destroy this field; the reference shows that before the member event is
  // touched.
  const Ref<InputField> alive(this);
  onValueChanged.Invoke(text);
  if (alive) valueChanged_.Raise(text);
}

void InputField::Show() {
  if (Text* t = textComponent.Get()) {
    if (contentType == ContentType::Password) {
      std::string dots;
      for (size_t i = 0, n = CountChars(text); i < n; ++i) dots += "\u2022";
      t->SetText(dots);
    } else {
      t->SetText(text);
    }
  }
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty() && !editing_);
}

bool InputField::Accepts(uint32_t cp, const std::string& current) const {
  // Control characters are refused for every content type.
  if (cp < 0x20 || cp == 0x7F) return false;
  switch (contentType) {
    case ContentType::IntegerNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && current.empty());
    case ContentType::DecimalNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && current.empty()) ||
             (cp == '.' && current.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
      return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    default:
      return true;
  }
}

void InputField::Append(const std::string& typed) {
  if (readOnly || typed.empty()) return;
  std::string next = text;
  ForChars(typed, [&](const std::string& bytes, uint32_t cp) {
    // Checked for each character against the text so far, so refused ones use no room: with limit
    // 3, an integer field holding "12" turns typed "a34" into "123".
    if (characterLimit > 0 && CountChars(next) >= static_cast<size_t>(characterLimit)) return;
    if (Accepts(cp, next)) next += bytes;
  });
  if (next != text) {
    text = std::move(next);
    Changed();
  }
}

void InputField::Backspace() {
  if (readOnly || text.empty()) return;
  size_t end = text.size();
  // Steps back over continuation bytes to the lead byte, so a multi-byte character goes as a
  // whole.
  do {
    --end;
  } while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
  text.resize(end);
  Changed();
}

void InputField::EndEdit() {
  if (!editing_) return;
  // Cleared before the listeners run, so a deselection that follows finds no open edit and
  // onEndEdit is not run twice.
  editing_ = false;
  Show();
  const Ref<InputField> alive(this);
  onEndEdit.Invoke(text);
  if (alive) endEdit_.Raise(text);
}

void InputField::OnPointerClick(const PointerEventData& e) {
  if (e.button == PointerButton::Left && IsInteractable()) Select();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  if (!IsInteractable()) return;
  editing_ = true;
  editStart_ = Time::RealtimeSinceStartup();
  Show();
}

void InputField::OnDeselect() {
  EndEdit();
  Selectable::OnDeselect();
}

void InputField::OnUpdateSelected() {
  if (!editing_) return;
  // Typed text goes in before the keys are looked at, so Backspace in the same update removes its
  // last character.
  Append(Input::GetInputString());
  if (Input::GetKeyDown(kBackspace)) Backspace();
  if (Input::GetKeyDown(kReturn) || Input::GetKeyDown(kKeypadEnter)) {
    EndEdit();
    // An onEndEdit listener may have selected another object; that selection is left alone.
    if (EventSystem* es = EventSystem::Current(); es && es->GetCurrentSelectedGameObject() == GetSceneObject())
      es->SetSelectedGameObject(nullptr);
  }
}

bool InputField::CaretVisible() const {
  if (!editing_ || readOnly) return false;
  if (caretBlinkRate <= 0) return true;
  // Counted from the start of the edit, so the caret begins visible. At 0.85 blinks a second a
  // blink lasts about 1.18 seconds, the first half of it shown.
  double t = (Time::RealtimeSinceStartup() - editStart_) * caretBlinkRate;
  return t - std::floor(t) < 0.5;
}

void InputFieldCaret::PopulateMesh(UIMesh& mesh) {
  InputField* f = field.Get();
  Text* t = f ? f->textComponent.Get() : nullptr;
  if (!t || !f->CaretVisible()) return;
  const TextLayout& l = t->GetLayout();
  const RectTransform* rt = t->GetRectTransform();
  if (!rt) return;
  Rect r = rt->GetRect();
  const float h = static_cast<float>(t->fontSize) * 1.2f;
  float x = r.XMin(), top = r.YMax();
  if (!l.glyphs.empty()) {
    x = l.glyphs.back().max.x + 1;
    top = l.glyphs.back().max.y + static_cast<float>(t->fontSize) * 0.25f;
  } else {
    // With no glyph to follow, the alignment's row places the caret. At font size 20 it is 24
    // high, so in a rectangle from 0 to 100 row 1 puts its top at 62 and its bottom at 38, centred
    // on 50.
    const int row = static_cast<int>(t->alignment) / 3;
    if (row == 1) top = r.YMin() + (r.height + h) * 0.5f;
    else if (row == 2) top = r.YMin() + h;
  }
  // From the text's space into the caret's own (it is a child of the text).
  const Vector3 o = GetTransform().GetLocalPosition();
  mesh.Rect({x - o.x, top - h - o.y}, {x + 2 - o.x, top - o.y}, Color32::From(f->caretColor));
}

}  // namespace Varnok::Engine
