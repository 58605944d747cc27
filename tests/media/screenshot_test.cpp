// The screenshot and the share buttons: what the saved picture shows (decoded from the PNG
// file), its name and folder, the share intent's calls in order, a preview run without the
// operating system's bridge, failures that leave no file and say why, the plain text share,
// and the PNG encoder itself.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "media/drawing_fixture.h"
#include "media/screenshot.h"
#include "platform/png_encoder.h"
#include "platform/recording_os_services.h"

namespace anatome::test {
namespace {

// Drives the capture and share code from a button press to its traces: the file on disk, the log,
// the active panels and the recorded system calls. One fixture renders offscreen with a clock
// pinned by the function below, so the picture's path is known beforehand; another has no renderer
// and reaches the path where no frame can be read. Later tests use small scenes or none at all,
// for the hiding button and the PNG round trip. In std::tm the year counts from 1900 and the month
// from 0, so month 2 appears as 03 in the file name.
std::tm fixedTime(int second) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 5;
  t.tm_min = 6;
  t.tm_sec = second;
  return t;
}

// Lists one level only, folders included, in no specified order, and throws if the folder is
// missing. Comparing the result with a fixed list is therefore reliable only for a single entry.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) out.push_back(entry.path());
  return out;
}

TEST(Screenshot, FileNameFromTheLocalTime) {
  EXPECT_EQ(screenshotFileName(fixedTime(7)), "2026-03-04-050607.png");
  std::tm late = fixedTime(59);
  late.tm_mon = 11;
  late.tm_mday = 31;
  late.tm_hour = 23;
  late.tm_min = 59;
  EXPECT_EQ(screenshotFileName(late), "2026-12-31-235959.png");
}

// Capturing the view in drawing mode, rendered offscreen at 320 x 240.
class ScreenshotTest : public DrawingRenderFixture {
 protected:
  // The raw pointer has to be taken before the move, which leaves the local unique_ptr empty. The
  // clock is set to second 7, the same second that shot() spells into its path.
  void SetUp() override {
    auto os = std::make_unique<RecordingOsServices>(&runtime.log());
    os->setNow(fixedTime(7));
    recording = os.get();
    runtime.setOs(std::move(os));
    data = tempFolder("data");
    runtime.setDataFolder(data);
    start(320, 240);
  }

  screenshot& shooter() { return *object("DrawPanel").getComponent<screenshot>(); }
  std::filesystem::path shot() { return data / "2026-03-04-050607.png"; }
  // A gtest ASSERT needs a function returning void, so a read failure is recorded with EXPECT and
  // an empty image is returned. Callers that go on to read pixels should check the size first.
  Image8 saved() {
    std::string error;
    std::optional<Image8> image = readPng(shot(), error);
    EXPECT_TRUE(image) << error;
    return image.value_or(Image8{});
  }

  // Borrowed, not owned: ownership went to the runtime in SetUp. A test that installs another
  // service, as the preview test does, must not use it afterwards.
  RecordingOsServices* recording = nullptr;
  std::filesystem::path data;
};

TEST_F(ScreenshotTest, TheSavedPictureShowsTheStrokesAndTheWatermarkWithoutThePanels) {
  drawing().hidek();
  stroke({{60, 120}, {100, 130}});
  frames(1);
  // A frame from before the press proves that the panel really covers the sampled point; otherwise
  // finding background there in the saved picture would prove nothing.
  const std::optional<Image8> before = renderer->readFrame();
  ASSERT_TRUE(before);
  ASSERT_EQ(pixelAt(*before, 160, 230), Color(0, 1, 0, 1)) << "the drawing panel shows";

  press("ShareButton");
  ASSERT_TRUE(std::filesystem::exists(shot())) << runtime.log().lines().back();
  const Image8 image = saved();
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 240);
  const Color background(0.1f, 0.12f, 0.16f, 1.0f);
  EXPECT_EQ(pixelAt(image, 60, 120), Color(1, 0, 0, 1)) << "the stroke";
  // (80, 125) is the midpoint between (60, 120) and (100, 130), so it is coloured only if the two
  // points were joined.
  EXPECT_EQ(pixelAt(image, 80, 125), Color(1, 0, 0, 1)) << "its band";
  EXPECT_EQ(pixelAt(image, 296, 120), Color(1, 1, 0, 1)) << "the watermark";
  // Eight-bit channels cannot hold the background exactly: 0.12 * 255 is 30.6, stored as 31, which
  // reads back as about 0.1216. Hence a small tolerance instead of equality.
  EXPECT_LT(colorDistance(pixelAt(image, 160, 230), background), 0.01f) << "no drawing panel";
  EXPECT_LT(colorDistance(pixelAt(image, 10, 230), background), 0.01f) << "no colour button";
  EXPECT_LT(colorDistance(pixelAt(image, 160, 10), background), 0.01f) << "no main panel";

  // Shared, and the drawing goes on: the panel is back, the strokes are still there.
  EXPECT_TRUE(object("DrawPanel").activeSelf());
  EXPECT_FALSE(object("MainPanel").activeSelf());
  EXPECT_EQ(drawing().strokes().size(), 1u);
  // Compared as a whole list, so a missing, extra or reordered call fails. Intents and Uris share
  // one counter in order of creation, which is why the Uri is number 2.
  const std::vector<std::string> expected = {
      "new android.content.Intent() = Intent#1",
      R"(Intent#1.setAction("android.intent.action.SEND"))",
      "android.net.Uri.parse(\"file://" + shot().string() + "\") = Uri#2",
      R"(Intent#1.putExtra("android.intent.extra.STREAM", Uri#2))",
      std::string(R"(Intent#1.putExtra("android.intent.extra.TEXT", "Velmora App )") +
          kVelmoraStoreLink + "\")",
      R"(Intent#1.putExtra("android.intent.extra.SUBJECT", "Download APP Velmora "))",
      R"(Intent#1.setType("image/png"))",
      "Activity.startActivity(Intent#1)",
  };
  EXPECT_EQ(recording->calls(), expected);
  stroke({{200, 100}});
  EXPECT_EQ(drawing().strokes().size(), 2u);
}

// The clock never advances, so both presses produce the same name and the second picture replaces
// the first. The point at x = 200 is drawn between the presses and so can come only from the
// second.
TEST_F(ScreenshotTest, TwoCapturesInOneSecondLeaveOneFile) {
  drawing().hidek();
  stroke({{60, 120}});
  press("ShareButton");
  stroke({{200, 120}});
  press("ShareButton");
  EXPECT_EQ(filesIn(data), (std::vector<std::filesystem::path>{shot()}));
  EXPECT_EQ(pixelAt(saved(), 200, 120), Color(1, 0, 0, 1)) << "the second capture";
  EXPECT_EQ(recording->startedActivities().size(), 2u);
}

TEST_F(ScreenshotTest, AFailedWriteLeavesNoFileSaysWhyAndSharesNothing) {
  drawing().hidek();
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string expected;
  };
  // The cases run in this order on one fixture, and what the first leaves on disk is still there
  // for the second. The expected texts stop before the system's own reason, which differs between
  // platforms.
  const Case cases[] = {
      {"a folder where the file goes",
       [&] { std::filesystem::create_directories(shot()); },
       "Screenshot not saved: " + shot().string() + ": cannot write: "},
      {"a file where the data folder goes",
       [&] {
         // A regular file named "blocked" cannot have a child folder, so creating "shots" under it
         // must fail. The stream is a temporary, so the file is closed before the press.
         runtime.setDataFolder(data / "blocked" / "shots");
         std::ofstream(data / "blocked") << "x";
       },
       "Screenshot not saved: " + (data / "blocked" / "shots").string() +
           ": cannot create the folder: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    runtime.log().clear();
    press("ShareButton");
    EXPECT_TRUE(logHas(c.expected)) << runtime.log().lines().back();
    // The first case puts a folder at this very path, so existence alone is no failure; only a
    // regular file would be a saved picture.
    EXPECT_FALSE(std::filesystem::exists(shot()) && std::filesystem::is_regular_file(shot()));
    // The recorder is not cleared between cases, so this covers the earlier presses as well.
    EXPECT_TRUE(recording->calls().empty());
    EXPECT_TRUE(object("DrawPanel").activeSelf()) << "the user can go on or leave";
    EXPECT_FALSE(object("MainPanel").activeSelf());
  }
  for (const auto& file : filesIn(data)) EXPECT_NE(file.extension(), ".part") << file;
}

TEST_F(ScreenshotTest, APreviewSavesTheFileAndSharesNothing) {
  // The plain service replaces the recorder and its fixed clock, so the test checks the number of
  // files and the extension, not the exact name.
  runtime.setOs(std::make_unique<OsServices>(&runtime.log()));
  drawing().hidek();
  press("ShareButton");
  const std::vector<std::filesystem::path> files = filesIn(data);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".png");
  EXPECT_FALSE(object("DrawPanel").activeSelf()) << "both panels stay hidden";
  EXPECT_FALSE(object("MainPanel").activeSelf());
}

// Without a renderer there is no frame to save.
class ScreenshotWithoutRendering : public DrawingFixture {
 protected:
  void SetUp() override {
    runtime.setDataFolder(tempFolder("data"));
    loadFixture();
  }
};

TEST_F(ScreenshotWithoutRendering, NoFrameNoFile) {
  drawing().hidek();
  // Called directly, without frames in between, so that the hidden state can be seen before the
  // next frame ends the capture and brings the panel back.
  object("DrawPanel").getComponent<screenshot>()->shairescren();
  EXPECT_FALSE(object("DrawPanel").activeSelf()) << "hidden at once";
  frames(1);
  EXPECT_TRUE(logHas("Screenshot not taken: no rendered frame to read back"));
  EXPECT_TRUE(filesIn(runtime.dataFolder()).empty());
  EXPECT_TRUE(object("DrawPanel").activeSelf());
}

TEST_F(ScreenshotWithoutRendering, SharingThePlainText) {
  auto os = std::make_unique<RecordingOsServices>(&runtime.log());
  RecordingOsServices& recording = *os;
  runtime.setOs(std::move(os));
  ShareAppText& share = *object("ShareText").getComponent<ShareAppText>();
  EXPECT_EQ(share.subject, "Tarvelo");
  // rfind with start position 0 can match only at the very beginning, which makes this a prefix
  // test; the rest of the body is left open.
  EXPECT_EQ(share.body.rfind("Download App Tarvelo ", 0), 0u) << share.body;
  share.shareText();
  const std::vector<std::string> expected = {
      "new android.content.Intent() = Intent#1",
      R"(Intent#1.setAction("android.intent.action.SEND"))",
      R"(Intent#1.setType("text/plain"))",
      R"(Intent#1.putExtra("android.intent.extra.SUBJECT", "Tarvelo"))",
      "Intent#1.putExtra(\"android.intent.extra.TEXT\", \"" + share.body + "\")",
      "Activity.startActivity(Intent#1)",
  };
  EXPECT_EQ(recording.calls(), expected);
}

class HidingButton : public RuntimeFixture {};

TEST_F(HidingButton, HidesItsThreeObjects) {
  load(R"({"objects": [
    {"id": "a", "name": "A"}, {"id": "b", "name": "B"}, {"id": "c", "name": "C"},
    {"id": "button", "name": "ShareIos", "components": [
      {"type": "shareiosclick", "fields": {"g1": "a", "g2": "b", "g3": "c"}}]},
    {"id": "half", "name": "HalfSet", "components": [
      {"type": "shareiosclick", "fields": {"g1": "a"}}]}]})");
  frames(1);
  auto clickshare = [&](const std::string& holder) {
    auto& c = *object(holder).getComponent<shareiosclick>();
    // Run through guarded so that a scene error ends up in the log, where the checks below look
    // for it.
    scene().guarded(c, "clickshare", [&] { c.clickshare(); });
  };
  clickshare("ShareIos");
  for (const char* name : {"A", "B", "C"}) EXPECT_FALSE(object(name).activeSelf()) << name;
  // An empty log here ties the error found below to the half-set button.
  EXPECT_TRUE(runtime.log().lines().empty());
  clickshare("HalfSet");
  EXPECT_TRUE(logHas("Scene error in shareiosclick.clickshare")) << "g2 is not set";
  EXPECT_TRUE(logHas("g2"));
}

// The encoder: what it writes reads back exactly; a bad image is refused with the reason.

TEST(PngEncoder, ReadsBackExactly) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Widths 1, 3 and 17 give rows of 3, 9 and 51 bytes, not multiples of four, so an encoder that
  // assumed padded rows would be caught; 64 gives 192, which is one.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {17, 5}, {64, 40}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Image8 image{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 3))};
    for (uint8_t& b : image.rgb) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(encodePng(image, png, error)) << error;
    const auto file = tempFolder("png") / "image.png";
    ASSERT_TRUE(writeFileBytes(file, png, error)) << error;
    const std::optional<Image8> back = readPng(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->rgb, image.rgb);
  }
}

TEST(PngEncoder, RefusesImagesThatAreNotWhole) {
  // The empty image has the right byte count for its size, zero, and is still refused for its
  // dimensions. The second needs 2 * 2 * 3 = 12 bytes and has 5.
  const std::pair<Image8, const char*> cases[] = {
      {Image8{0, 0, {}}, "the image is 0x0 pixels"},
      {Image8{2, 2, std::vector<uint8_t>(5)}, "a 2x2 image needs 12 bytes of RGB, it has 5"},
  };
  for (const auto& [image, reason] : cases) {
    std::vector<uint8_t> png;
    std::string error;
    EXPECT_FALSE(encodePng(image, png, error));
    EXPECT_EQ(error, reason);
  }
}

}  // namespace
}  // namespace anatome::test
