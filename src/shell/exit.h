// The exit panel and the outbound links. Exitscript opens the exit panel from its button
// or the Escape key (the system back button), quits or cancels, opens the maker's links and
// opens and closes the slide panel with all speech silenced. Exit is a plain quit button and
// fb a link button to a social profile. Every link is a field, so a scene can point it
// elsewhere; links open through the operating system's URL call only.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

// The package name of the social network's own application.
inline constexpr const char* kSocialAppPackage = "com.facebook.katana";

class Exit : public Component {
 public:
  static constexpr const char* kTypeName = "Exit";

  static void describeOps(Ops<Exit>& ops);

  // Quits the application.
  void exitap();
};

class Exitscript : public Component {
 public:
  static constexpr const char* kTypeName = "Exitscript";

  GameObject* g = nullptr;                    // the exit panel
  GameObject* animation_Panel_exit = nullptr;  // carries the animationpanel closed on opening
  GameObject* Gslide = nullptr;               // the slide panel
  GameObject* audio1 = nullptr;               // carries the slide layout's TTSDemoSceneManagerinfo

  // The outbound links, set by the scene; an empty one opens nothing (logged).
  std::string moreAppsLink;
  std::string rateLink;
  std::string socialAppLink;  // the social application's form
  std::string socialWebLink;
  std::string websiteLink;

  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Exitscript>& ops);

  // Shows the exit panel (again, when shown already) and closes the animation view.
  void exit_app();
  void cancle();
  void exit();
  void moreapp();
  void RATEapp();
  // The social page: the application's own form when that application is installed,
  // otherwise the web form.
  void Facebook();
  void visitus();
  // Opens the slide panel with every speech toggle of the slide layout off and speech halted.
  void start_slidpan();
  void exit_slidepan();

  // Whether the package manager lists `package` among the installed packages.
  bool checkPackageAppIsPresent(const std::string& package);

 private:
  void open(const std::string& link);
};

class fb : public Component {
 public:
  static constexpr const char* kTypeName = "fb";

  std::string profileLink;  // set by the scene; empty opens nothing (logged)

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<fb>& ops);

  // Opens the social profile link.
  void hidek();
};

}  // namespace anatome
