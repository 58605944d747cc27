// Capturing and sharing the view. screenshot saves the frame (strokes and watermark of
// drawing mode included, the panels hidden) as a PNG in the data folder and hands it to the
// operating system's share sheet; ShareAppText shares a plain text; shareiosclick hides
// three objects.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class OsServices;

// What the share texts give as the store page of this application and of its sibling.
// Neither has a store release, so the texts say so rather than name a page that does not
// exist.
inline constexpr const char* kVelmoraStoreLink = "(no app store release yet)";
inline constexpr const char* kTarveloStoreLink = "(no app store release yet)";

// The screenshot's file name for a local time: "yyyy-MM-dd-HHmmss.png".
std::string screenshotFileName(const std::tm& local);

class screenshot : public Component {
 public:
  static constexpr const char* kTypeName = "screenshot";

  GameObject* mainpanel = nullptr;    // hidden while capturing
  GameObject* droingpanel = nullptr;  // hidden while capturing, shown again after sharing

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<screenshot>& ops);

  // Starts the capture: the panels go now, the frame is read back at the end of this
  // frame, saved, and shared.
  void shairescren();

 private:
  Sequence captureAndShare();
  void hidePanels();
  // Why the capture went no further, in the log; the drawing panel comes back so that the
  // user can go on drawing or leave drawing mode.
  void abandon(const std::string& why);
  // The folder screenshots go to; empty (with the reason) when there is none.
  std::filesystem::path folder(std::string& why);
  void share(OsServices& os, const std::filesystem::path& file);
};

class ShareAppText : public Component {
 public:
  static constexpr const char* kTypeName = "ShareAppText";

  std::string subject = "Tarvelo";
  std::string body = std::string("Download App Tarvelo ") + kTarveloStoreLink;

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<ShareAppText>& ops);
  // Shares subject and body as plain text.
  void shareText();
};

class shareiosclick : public Component {
 public:
  static constexpr const char* kTypeName = "shareiosclick";

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<shareiosclick>& ops);
  // Makes g1, g2 and g3 inactive.
  void clickshare();

 private:
  GameObject* g1 = nullptr;
  GameObject* g2 = nullptr;
  GameObject* g3 = nullptr;
};

}  // namespace anatome
