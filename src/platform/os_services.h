// Operating-system services behind one interface.
#pragma once

namespace anatome {

class OsServices {
 public:
  virtual ~OsServices() = default;
};

}  // namespace anatome
