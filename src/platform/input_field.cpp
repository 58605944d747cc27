/*
 * Applies typed or assigned text to a stored UTF-8 string and mirrors it to the text component
 * when there is one. Edits that should be noticed go through changed, which updates the component
 * before it fires the event; initialise and setTextWithoutNotify update it silently. Typing from
 * scripts goes through the event system.
 */
#include "platform/input_field.h"

#include <vector>

#include "platform/event_system.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/text_layout.h"

namespace anatome {

void InputField::initialise() {
  if (textComponent != nullptr) textComponent->text = text_;
}

void InputField::describe(FieldVisitor& v) {
  describeSelectable(v);
  v.field("text", text_);
  v.field("characterLimit", characterLimit);
  v.field("multiLine", multiLine);
  v.field("textComponent", textComponent);
}

void InputField::describeOps(Ops<InputField>& ops) {
  addSelectableOps(ops);
  ops.add("setText", &InputField::setText);
  ops.add("setTextWithoutNotify", &InputField::setTextWithoutNotify);
  ops.add("typeText", &InputField::typeText);
}

void InputField::setText(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  changed();
}

void InputField::setTextWithoutNotify(std::string value) {
  text_ = std::move(value);
  if (textComponent != nullptr) textComponent->text = text_;
}

void InputField::changed() {
  if (textComponent != nullptr) textComponent->text = text_;
  gameObject().fire("valueChanged", text_);
}

namespace {

void dropLastCharacter(std::string& s) {
  size_t end = s.size();
  while (end > 0 && (static_cast<unsigned char>(s[end - 1]) & 0xC0) == 0x80) --end;
  s.resize(end > 0 ? end - 1 : 0);
}

}  // namespace

bool InputField::type(std::string_view utf8) {
  if (!isInteractable()) return false;
  std::vector<char32_t> typed;
  decodeUtf8(utf8, typed);
  for (size_t i = 0; i < typed.size(); ++i) {
    const char32_t c = typed[i];
    // Skips the first half of a CR LF pair, so that the pair counts as one line break.
    if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') continue;
    if (c == '\b') {
      if (text_.empty()) continue;
      dropLastCharacter(text_);
    } else if (c == '\n' || c == '\r') {
      // The rest of the typed text is dropped here, and firing "endEdit" is left to the caller.
      if (!multiLine) return true;
      text_ += '\n';
    } else if (c < 0x20 || c == 0x7F) {
      continue;
    } else if (characterLimit > 0 &&
               countCodePoints(text_) >= static_cast<size_t>(characterLimit)) {
      continue;
    } else {
      appendUtf8(text_, c);
    }
    // Runs once for each character that took effect, so typing "abc" with room for it fires three
    // times.
    changed();
  }
  return false;
}

void InputField::typeText(std::string utf8) { runtime().eventSystem().typeInto(*this, utf8); }

void InputField::endEdit() { gameObject().fire("endEdit", text_); }

bool InputField::focused() const { return runtime().eventSystem().focused() == this; }

}  // namespace anatome
