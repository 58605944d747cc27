// The OS services of a desktop, through SDL: links open with the desktop's handler, the data
// folder is SDL's preference path, and a started share intent does the closest thing a
// desktop has (the image opens in the default viewer, the text goes to the clipboard).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/java_standins.h"

namespace anatome {

// The calls into the desktop, replaceable in tests. Each returns false with `error` set
// when it failed.
struct DesktopSystem {
  // SDL_OpenURL: starts the desktop's opener (xdg-open, open, ShellExecute) with the URL as
  // one argument; no shell is involved.
  std::function<bool(const std::string& url, std::string& error)> openUrl;
  std::function<bool(const std::string& text, std::string& error)> setClipboard;
  std::function<std::filesystem::path(std::string& error)> prefPath;

  static DesktopSystem sdl();
};

class DesktopOsServices final : public JavaStandIns {
 public:
  explicit DesktopOsServices(Log* log, DesktopSystem system = DesktopSystem::sdl());

  // Refuses what is not a URL, and schemes that reach local files or run script (file:,
  // javascript:, data:, vbscript:). market: links open as the store's web page.
  bool openUrl(const std::string& url) override;
  // A desktop has no package manager: none.
  std::vector<std::string> installedPackages() override { return {}; }

 protected:
  std::filesystem::path platformDataFolder() override;
  bool startActivity(const IntentData& intent) override;

 private:
  bool share(const IntentData& intent);
  bool showImage(const std::string& uri, const std::string& type);
  bool copyText(const IntentData& intent);

  DesktopSystem system_;
  std::filesystem::path prefPath_;
};

}  // namespace anatome
