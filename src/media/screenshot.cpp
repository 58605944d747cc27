/*
 * Runs the capture as a sequence that waits for the end of the frame, reads the pixels back,
 * encodes them, writes the file and then passes it on in an Android send intent built through the
 * operating system's object bridge. A step that fails ends the sequence through one shared exit,
 * which logs the reason and brings the drawing panel back. The text share builds the same kind of
 * intent without a file or a wait, and the last component just switches its three objects off.
 */
#include "media/screenshot.h"

#include <fmt/format.h>

#include <optional>
#include <system_error>
#include <vector>

#include "platform/frame_capture.h"
#include "platform/object.h"
#include "platform/os_services.h"
#include "platform/png_encoder.h"
#include "platform/runtime.h"
#include "scene/part_access.h"

namespace anatome {

namespace {

constexpr const char* kIntent = "android.content.Intent";
constexpr const char* kUri = "android.net.Uri";

// What the shared screenshot says.
const std::string kShareText = std::string("Velmora App ") + kVelmoraStoreLink;
constexpr const char* kShareSubject = "Download APP Velmora ";

// Reads the constant from the Intent class at run time, so its string value need not be repeated
// here.
JavaValue intentField(OsServices& os, const char* name) { return os.getStatic(kIntent, name); }

// A run without the operating system's object bridge (headless and desktop previews on the
// do-nothing services) has no share sheet: it stops once the file is saved.
bool runsInPreview(OsServices& os) { return os.currentActivity().isNull(); }

}  // namespace

// tm counts years from 1900 and months from 0, so tm_year 124, tm_mon 2, day 5 at 09:07:03 gives
// "2024-03-05-090703.png". The zero padding makes names sort by time; two captures within one
// second get the same name.
std::string screenshotFileName(const std::tm& t) {
  return fmt::format("{:04}-{:02}-{:02}-{:02}{:02}{:02}.png", t.tm_year + 1900, t.tm_mon + 1,
                     t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// screenshot

void screenshot::describe(FieldVisitor& v) {
  v.field("mainpanel", mainpanel);
  v.field("droingpanel", droingpanel);
}

void screenshot::describeOps(Ops<screenshot>& ops) {
  ops.add("shairescren", &screenshot::shairescren);
}

void screenshot::shairescren() { startSequence("shairescren", captureAndShare()); }

void screenshot::hidePanels() {
  present(droingpanel, "droingpanel").setActive(false);
  present(mainpanel, "mainpanel").setActive(false);
}

Sequence screenshot::captureAndShare() {
  hidePanels();
  // The frame read back is this one: drawn without the panels, with the strokes.
  co_await endOfFrame();

  // A runtime without a frame capture and a read that fails both end as an empty optional, so one
  // test covers them.
  FrameCapture* capture = runtime().frameCapture();
  std::optional<Image8> frame = capture != nullptr ? capture->readFrame() : std::nullopt;
  if (!frame) co_return abandon("Screenshot not taken: no rendered frame to read back");
  std::vector<uint8_t> png;
  std::string error;
  if (!encodePng(*frame, png, error)) co_return abandon("Screenshot not taken: " + error);
  // Repeats the hiding, so a panel switched on while the sequence waited goes off again.
  hidePanels();

  std::string why;
  // An empty path is the failure signal; the reason comes back through why.
  const std::filesystem::path dir = folder(why);
  if (dir.empty()) co_return abandon("Screenshot not saved: " + why);
  OsServices& os = runtime().os();
  const std::filesystem::path file = dir / screenshotFileName(os.localNow());
  if (!writeFileBytes(file, png, error)) co_return abandon("Screenshot not saved: " + error);

  if (runsInPreview(os)) co_return;
  share(os, file);
  present(droingpanel, "droingpanel").setActive(true);
}

void screenshot::abandon(const std::string& why) {
  log(why);
  present(droingpanel, "droingpanel").setActive(true);
}

std::filesystem::path screenshot::folder(std::string& why) {
  // The runtime's own data folder takes precedence; the operating system's is asked for when that
  // one is empty.
  std::filesystem::path dir = runtime().dataFolder();
  if (dir.empty()) dir = runtime().os().dataFolder();
  if (dir.empty()) {
    why = "there is no data folder to save it in";
    return {};
  }
  // The error_code form reports failure without throwing, and a folder that already exists is not
  // an error.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    why = fmt::format("{}: cannot create the folder: {}", dir.string(), ec.message());
    return {};
  }
  return dir;
}

void screenshot::share(OsServices& os, const std::filesystem::path& file) {
  JavaObject intent = os.newObject(kIntent);
  intent.call("setAction", {intentField(os, "ACTION_SEND")});
  const JavaValue uri = os.callStatic(kUri, "parse", {"file://" + file.string()});
  intent.call("putExtra", {intentField(os, "EXTRA_STREAM"), uri});
  intent.call("putExtra", {intentField(os, "EXTRA_TEXT"), kShareText});
  intent.call("putExtra", {intentField(os, "EXTRA_SUBJECT"), kShareSubject});
  intent.call("setType", {"image/png"});
  os.currentActivity().call("startActivity", {intent});
}

// ShareAppText

void ShareAppText::describe(FieldVisitor& v) {
  v.field("subject", subject);
  v.field("body", body);
}

void ShareAppText::describeOps(Ops<ShareAppText>& ops) {
  ops.add("shareText", &ShareAppText::shareText);
}

void ShareAppText::shareText() {
  OsServices& os = runtime().os();
  JavaObject intent = os.newObject(kIntent);
  intent.call("setAction", {intentField(os, "ACTION_SEND")});
  intent.call("setType", {"text/plain"});
  intent.call("putExtra", {intentField(os, "EXTRA_SUBJECT"), subject});
  intent.call("putExtra", {intentField(os, "EXTRA_TEXT"), body});
  os.currentActivity().call("startActivity", {intent});
}

// shareiosclick

void shareiosclick::describe(FieldVisitor& v) {
  v.field("g1", g1);
  v.field("g2", g2);
  v.field("g3", g3);
}

void shareiosclick::describeOps(Ops<shareiosclick>& ops) {
  ops.add("clickshare", &shareiosclick::clickshare);
}

void shareiosclick::clickshare() {
  present(g1, "g1").setActive(false);
  present(g2, "g2").setActive(false);
  present(g3, "g3").setActive(false);
}

}  // namespace anatome
