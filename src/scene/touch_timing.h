// `TOUCHTIMING`: tells short presses from long ones by the time between a touch's start
// (or last move) and its end, and passes short ones to the part it was told about.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class TOUCHTIMING : public Component {
 public:
  static constexpr const char* kTypeName = "TOUCHTIMING";
  static constexpr double kShortPress = 0.5;

  bool kstatus = false;  // the last touch was short
  bool click = false;    // a part was named by getclick
  std::string selectobjname;

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<TOUCHTIMING>& ops);

  void getclick(const std::string& name);

 private:
  float TouchTime = 0.0f;  // scene time of the current press's start or last move
};

}  // namespace anatome
