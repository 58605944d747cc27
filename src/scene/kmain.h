// The selection controller on "Game": which part is selected, the selection look, the
// information panel (title, description), the styles of the command labels, the full
// reset, and the visibility commands (hide, X-ray, isolate, ...) on the selected part.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Camera;
class GameObject;
class ScrollView;
class Text;
struct Material;

class kmain : public Component {
 public:
  static constexpr const char* kTypeName = "kmain";

  bool smothzoom = false;                // a camera glide to a part is running
  bool viweclickon = false;              // owned by the view selection
  bool fadeother_click = false;          // X-ray Others is applied
  bool isparentselectfirst = false;      // the parent group of the selection is isolated
  Text* parntname = nullptr;             // the parent label of the information panel
  std::vector<GameObject*> parentchild;  // child list of the isolated parent group
  GameObject* dr_Content = nullptr;      // the description text object "Content"
  bool hideotheroptionchk = true;        // the next Hide Others press hides the others
  bool selectedobj = false;              // a part is selected
  Material* Select_material = nullptr;   // selection highlight (per-object assignment)
  Material* hide_material = nullptr;     // hidden parts (shared assignment)
  Camera* camera = nullptr;              // read by the diagnostic kisoleback
  std::string objectname;                // name of the selected part, "" when none
  std::vector<GameObject*> Brain;        // every selectable part
  int Objid = 0;                         // index in Brain of the (last) selected part
  Text* imfotextpanel = nullptr;         // description text of the information panel
  Text* Objtital = nullptr;              // title text of the information panel
  GameObject* fadeimg = nullptr;         // carries the X-ray label
  GameObject* canvasG = nullptr;         // "Canvas", carrying the speech controller
  GameObject* hideimg = nullptr;         // carries the Hide label
  GameObject* fadeotheropimg = nullptr;  // carries the X-ray Others label
  GameObject* hideotheropimg = nullptr;  // carries the Hide Others label
  GameObject* isotext = nullptr;         // carries the Isolate label
  int SelectedGroupobj = 0;              // 0 no group, 1 member of Group1, 2 of Group2
  // Built from byte-like values without dividing by 255; the widgets clamp it to cyan.
  Color colorsele{0.0f, 150.0f, 255.0f, 255.0f};
  Color colordesele{1.0f};
  std::string fontsele;         // label font of an applied command
  std::string fontdesele;       // label font of a command that is not applied
  bool panel_on_screen = true;  // an interface panel occupies the screen
  bool iso_click = false;       // Isolate is applied
  std::vector<GameObject*> Group1;
  std::vector<GameObject*> Group2;
  ScrollView* myScrollRect = nullptr;  // scroll view of the description

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<kmain>& ops);

  // Selection and panel.
  void setobjdetails(const std::string& name);
  void refresh();
  void reset();
  void inforeset();
  void home();
  void setinfomultylanguage();
  void panel_on_screenin();
  void panel_on_screenout();
  bool Get_panel_on_screen();
  void moveroparent();

  // Search resets. refresh_for_search runs when the search panel opens: every part back to
  // normal and the selected name emptied; selectedobj, the caption fonts and the Isolate
  // label stay. refreshsearch is the full reset without the closing camera glide.
  void refresh_for_search();
  void refreshsearch();

  // Visibility commands.
  void hide();
  void hideother();
  void fadeobj();
  void fadeeother();
  void kisole();
  void isparectselectfun();
  void viewclickDeactive();
  void kisoleback();

 private:
  GameObject& partAt(int index) const;
  GameObject& selectedPart() const;
  // The members of the selected part's group (empty when it is in none).
  const std::vector<GameObject*>& groupOfSelection() const;
  void restorePrevious(GameObject& previous);
  void speakSelection(const std::string& name);
  void findSelection();
  void applySelectionLook();
  void recordGroup();

  void hideWithMaterial(GameObject& part);
  std::string captionFont(const Text& label, const std::string& font) const;
  void styleApplied(GameObject* holder, const char* what);
  void stylePlain(GameObject* holder, const char* what);
  void plainCommandLabels();
  // Every part of Brain active, own material, collider on, code 0 and ACTIVE.
  void normaliseAllParts();

  void hideSelected(GameObject& s);
  void showSelected(GameObject& s);
  void hideOthers(GameObject& s);
  void showOthers(GameObject& s);
  void xrayOthers(GameObject& s);
  void undoXrayOthers();
  void isolateSelected(GameObject& s);
  void showGroupMembers();
  void showAll(const std::vector<GameObject*>& parts);
  void isolateParent(const std::string& groupName);
};

}  // namespace anatome
