// The InputField widget: a line (or block) of text the user types into while the field
// has the focus (a press on it gives the focus; a press elsewhere takes it away).
// Every change fires "valueChanged" with the text; losing the focus, or Return in a
// single-line field, fires "endEdit" with it.
#pragma once

#include <string>
#include <string_view>

#include "platform/selectable.h"

namespace anatome {

class Text;

class InputField : public Selectable {
 public:
  static constexpr const char* kTypeName = "InputField";

  int characterLimit = 0;  // 0: no limit
  bool multiLine = false;
  Text* textComponent = nullptr;  // shows the text when set

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<InputField>& ops);

  const std::string& text() const { return text_; }
  // Fires "valueChanged" when the text changed.
  void setText(std::string value);
  void setTextWithoutNotify(std::string value);

  // Applies typed UTF-8: characters append (up to characterLimit), '\b' deletes the last
  // character, '\n' or '\r' adds a line (multiLine) or ends the edit. Does nothing when the
  // field is not interactable. Returns true when the edit ended.
  bool type(std::string_view utf8);
  // Takes the focus and types `utf8` as if from the keyboard (for scripts).
  void typeText(std::string utf8);
  // Fires "endEdit"; the event system calls it when the focus leaves the field.
  void endEdit();
  bool focused() const;

 private:
  void changed();

  std::string text_;
};

}  // namespace anatome
