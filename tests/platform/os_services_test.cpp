/*
 * Exercises the services that stand between the app and the operating system, in three forms: the
 * base class that does nothing, a recorder that notes calls, and the desktop version run over a
 * fake desktop. One helper shares a screenshot through Android-style intents, and the same call
 * sequence is run against each form, so what differs is only what comes out: a call list, a log
 * line, or an opened link and a clipboard text. The desktop tests steer the fake through fixture
 * fields that are read at the moment of each call. The last part writes small pictures to PNG and
 * reads them back.
 */
#include "platform/os_services.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <fstream>

#include "platform/desktop_os_services.h"
#include "platform/frame_capture.h"
#include "platform/log.h"
#include "platform/recording_os_services.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

int logCount(const Log& log, const std::string& fragment) {
  // Counts lines, not occurrences: a line holding the fragment twice still adds one, since the
  // comparison yields 0 or 1.
  int n = 0;
  for (const std::string& line : log.lines()) n += line.find(fragment) != std::string::npos;
  return n;
}

// Sharing a screenshot, written the way behaviour code writes it against Android.
JavaValue shareScreenshot(OsServices& os, const std::string& file, const std::string& text) {
  const char* intentClass = "android.content.Intent";
  JavaObject intent = os.newObject(intentClass);
  intent.call("setAction", {os.getStatic(intentClass, "ACTION_SEND")});
  const JavaValue uri = os.callStatic("android.net.Uri", "parse", {"file://" + file});
  intent.call("putExtra", {os.getStatic(intentClass, "EXTRA_STREAM"), uri});
  intent.call("putExtra", {os.getStatic(intentClass, "EXTRA_TEXT"), text});
  intent.call("putExtra", {os.getStatic(intentClass, "EXTRA_SUBJECT"), "Anatome"});
  intent.call("setType", {"image/png"});
  // The chooser is a second intent wrapped around the first, so startActivity receives the wrapper
  // and the image and text have to be reached through its target.
  const JavaValue chooser = os.callStatic(intentClass, "createChooser", {intent, "Share via"});
  // The callers compare the described result with "true" or "false". With services that lack a
  // bridge the whole sequence still runs through, on empty values.
  return os.currentActivity().call("startActivity", {chooser});
}

TEST(RecordingOsServices, SeesTheShareCallsInOrder) {
  Log log;
  RecordingOsServices os(&log);
  os.openUrl("https://example.org");
  EXPECT_EQ(shareScreenshot(os, "/tmp/shot.png", "Look").describe(), "true");
  // Object numbers come from one counter shared by the classes, hence Intent#1, Uri#2, Intent#3.
  // Reading a static field leaves no entry; its value shows up only as an argument of the next
  // call.
  const std::vector<std::string> expected = {
      R"(openUrl("https://example.org"))",
      "new android.content.Intent() = Intent#1",
      R"(Intent#1.setAction("android.intent.action.SEND"))",
      R"(android.net.Uri.parse("file:///tmp/shot.png") = Uri#2)",
      R"(Intent#1.putExtra("android.intent.extra.STREAM", Uri#2))",
      R"(Intent#1.putExtra("android.intent.extra.TEXT", "Look"))",
      R"(Intent#1.putExtra("android.intent.extra.SUBJECT", "Anatome"))",
      R"(Intent#1.setType("image/png"))",
      R"(android.content.Intent.createChooser(Intent#1, "Share via") = Intent#3)",
      "Activity.startActivity(Intent#3)",
  };
  EXPECT_EQ(os.calls(), expected);
  ASSERT_EQ(os.startedActivities().size(), 1u);
  const IntentData& chooser = os.startedActivities()[0];
  EXPECT_EQ(chooser.action, android::kActionChooser);
  EXPECT_EQ(chooser.extraText(android::kExtraTitle), "Share via");
  // The action, type and extras set by the helper belong to the wrapped intent, while the title
  // "Share via" sits on the chooser itself.
  const IntentData& sent = chooser.target();
  EXPECT_EQ(sent.action, android::kActionSend);
  EXPECT_EQ(sent.type, "image/png");
  EXPECT_EQ(sent.extraText(android::kExtraStream), "file:///tmp/shot.png");
  EXPECT_EQ(sent.extraText(android::kExtraText), "Look");
  EXPECT_EQ(sent.extraText(android::kExtraSubject), "Anatome");
  // Calls the bridge knows are recorded but never logged; the log is kept for those it cannot
  // answer.
  EXPECT_TRUE(log.lines().empty());
}

TEST(RecordingOsServices, AnswersAsSetUp) {
  RecordingOsServices os;
  os.setInstalledPackages({"com.whatsapp", "org.example.atlas"});
  os.setStartActivityResult(false);
  os.setOpenUrlResult(false);
  std::tm fixed{};
  // std::tm counts years from 1900 and months from 0, so 124, 2, 9 is 9 March 2024.
  fixed.tm_year = 124;
  fixed.tm_mon = 2;
  fixed.tm_mday = 9;
  os.setNow(fixed);
  EXPECT_EQ(os.installedPackages(),
            (std::vector<std::string>{"com.whatsapp", "org.example.atlas"}));
  EXPECT_FALSE(os.openUrl("https://example.org"));
  EXPECT_EQ(shareScreenshot(os, "/tmp/a.png", "x").describe(), "false");
  EXPECT_EQ(os.localNow().tm_mday, 9);
  // The setters above ran first, yet the first entry is the query: configuring the recorder is not
  // recorded as a call.
  EXPECT_EQ(os.calls().front(), "installedPackages()");
}

TEST(RecordingOsServices, ReportsCallsTheBridgeDoesNotKnow) {
  Log log;
  RecordingOsServices os(&log);
  // A failed construction gives a null object, while a failed field read or method call gives a
  // value that is none.
  EXPECT_TRUE(os.newObject("java.io.File", {"/tmp"}).isNull());
  EXPECT_TRUE(os.getStatic("android.content.Intent", "EXTRA_NOPE").isNone());
  EXPECT_TRUE(os.callStatic("android.net.Uri", "fromFile", {"/tmp"}).isNone());
  JavaObject intent = os.newObject("android.content.Intent");
  EXPECT_TRUE(intent.call("setAction", {42}).isNone());
  // A wrong argument to startActivity answers false instead of none, so callers can treat it like
  // an activity that did not start.
  EXPECT_EQ(os.currentActivity().call("startActivity", {"not an intent"}).describe(), "false");
  EXPECT_TRUE(os.currentActivity().call("finish").isNone());
  const JavaObject uri = os.callStatic("android.net.Uri", "parse", {"https://x.org"}).object();
  EXPECT_EQ(uri.call("getScheme").describe(), "\"https\"");
  EXPECT_TRUE(uri.call("getHost").isNone());
  EXPECT_TRUE(os.startedActivities().empty());
  const std::vector<std::string> expected = {
      "Java bridge: cannot make java.io.File(\"/tmp\")",
      "Java bridge: android.content.Intent has no static field EXTRA_NOPE",
      "Java bridge: cannot call android.net.Uri.fromFile(\"/tmp\")",
      "Java bridge: Intent has no method setAction(42)",
      "Java bridge: startActivity takes one Intent, got (\"not an intent\")",
      "Java bridge: Activity has no method finish()",
      "Java bridge: Uri has no method getHost()",
  };
  // Comparing the whole log also shows that the calls that worked, such as parse and getScheme,
  // added no line.
  EXPECT_EQ(log.lines(), expected);
}

TEST(NullOsServices, DoNothingAndSayOnceThatNothingIsThere) {
  Log log;
  OsServices os(&log);
  // The second round repeats each request on the same object, so a message written per call
  // instead of once would show up twice in the log.
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(os.openUrl("https://example.org"));
    EXPECT_TRUE(os.dataFolder().empty());
    EXPECT_TRUE(os.installedPackages().empty());
    EXPECT_FALSE(shareScreenshot(os, "/tmp/shot.png", "Look").describe() == "true");
    JavaObject none;
    // A default JavaObject belongs to no services; calling it gives none, and the log check below
    // shows it writes nothing.
    EXPECT_TRUE(none.call("startActivity", {none}).isNone());
    EXPECT_EQ(none.className(), "");
  }
  const std::vector<std::string> expected = {"openUrl: not available", "data folder: not available",
                                             "installed packages: not available",
                                             "Java bridge: not available"};
  EXPECT_EQ(log.lines(), expected);
  // The log pointer may be left out, so reporting has to cope with having nowhere to write.
  OsServices silent;  // without a log
  EXPECT_FALSE(silent.openUrl("https://example.org"));
}

TEST(NullOsServices, TheDataFolderOverrideStillServes) {
  OsServices os;
  const auto folder = tempFolder("data") / "nested";
  os.setDataFolderOverride(folder);
  EXPECT_EQ(os.dataFolder(), folder);
  // The test itself never creates the nested folder, so this checks that a folder set as the
  // override exists once it has been asked for.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(RuntimeOs, IsTheNullSetUntilTheAppInstallsOne) {
  Runtime runtime;
  EXPECT_FALSE(runtime.os().openUrl("https://example.org"));
  EXPECT_EQ(logCount(runtime.log(), "openUrl: not available"), 1);
  auto recording = std::make_unique<RecordingOsServices>();
  // Taken before the move, because the unique_ptr is empty afterwards. The object itself does not
  // move, so the reference holds for as long as the runtime keeps these services.
  RecordingOsServices& installed = *recording;
  runtime.setOs(std::move(recording));
  // The recorder was built without a log; installing it hands it the runtime's own.
  EXPECT_EQ(installed.log(), &runtime.log());
  EXPECT_TRUE(runtime.os().openUrl("https://example.org"));
  EXPECT_EQ(installed.openedUrls().size(), 1u);
}

// The desktop's services over a fake desktop that keeps what reaches it.
class DesktopServices : public ::testing::Test {
 protected:
  // The callbacks capture this and read the fields when called, so a test can change openWorks,
  // clipboardWorks or prefPath after the services exist.
  DesktopServices() : os(&log, fakeSystem()) {}

  DesktopSystem fakeSystem() {
    DesktopSystem s;
    s.openUrl = [this](const std::string& url, std::string& error) {
      opened.push_back(url);
      // The error text is filled in even on success, so the services must go by the returned flag;
      // one that looked at the text would log failures for links that opened.
      error = "no opener";
      return openWorks;
    };
    s.setClipboard = [this](const std::string& text, std::string& error) {
      clipboard.push_back(text);
      error = "Video subsystem must be initialized to set clipboard text";
      return clipboardWorks;
    };
    s.prefPath = [this](std::string& error) {
      // Here an empty path is the sign of failure, and again the error text is set either way.
      error = "no home";
      return prefPath;
    };
    return s;
  }
  int logged(const std::string& fragment) const { return logCount(log, fragment); }

  Log log;
  std::vector<std::string> opened;
  std::vector<std::string> clipboard;
  bool openWorks = true;
  bool clipboardWorks = true;
  std::filesystem::path prefPath = "/home/someone/.local/share/Anatome/anatome/";
  // Declared last because members are built in declaration order: the log and the fields the
  // callbacks use must exist before the services, and they also outlive them.
  DesktopOsServices os;
};

TEST_F(DesktopServices, OpensLinksAsGivenAndRefusesWhatIsNotALink) {
  struct Case {
    std::string url;
    std::string reaches;  // what the opener gets; empty when refused
  };
  // The case with the NUL passes its length, 20 characters of link plus the NUL and the x. Without
  // the 22 the string would end at the NUL and become an ordinary link that opens. Market links
  // are rewritten to their web pages, so what reaches the opener can differ from what was asked.
  const Case cases[] = {
      {"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
      // Shell syntax is only characters of one argument: it reaches the opener untouched.
      {R"(https://example.org/";rm${IFS}-rf${IFS}~;"$(reboot)`id`|&>x)",
       R"(https://example.org/";rm${IFS}-rf${IFS}~;"$(reboot)`id`|&>x)"},
      {"mailto:help@example.org", "mailto:help@example.org"},
      {"market://details?id=org.example.atlas",
       "https://play.google.com/store/apps/details?id=org.example.atlas"},
      {"market://search?q=anatomy", "https://play.google.com/store/search?q=anatomy"},
      {"file:///etc/passwd", ""},
      {"FILE:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"data:text/html,<script>alert(1)</script>", ""},
      {"--help", ""},
      {"-https://example.org", ""},
      {"https://example.org/ --new-window", ""},
      {"https://example.org/\n--x", ""},
      {std::string("https://example.org/\0x", 22), ""},
      {"www.example.org", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The cases share one fixture, so leftovers of the previous link would spoil the exact
    // comparisons below.
    opened.clear();
    log.clear();
    // The fake opener works in this test, so a false here can come only from the refusal.
    EXPECT_EQ(os.openUrl(c.url), !c.reaches.empty());
    if (c.reaches.empty()) {
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(logged("openUrl: refused"), 1);
    } else {
      EXPECT_EQ(opened, std::vector<std::string>{c.reaches});
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

TEST_F(DesktopServices, SaysWhenTheOpenerFailed) {
  openWorks = false;
  EXPECT_FALSE(os.openUrl("https://example.org"));
  EXPECT_EQ(logged("openUrl: cannot open https://example.org: no opener"), 1);
}

TEST_F(DesktopServices, SharingShowsTheImageAndCopiesTheText) {
  const auto file = tempFolder("share") / "shot one%.png";
  // The temporary stream closes at the end of the statement, so the file is on disk before it is
  // shared.
  std::ofstream(file) << "png";
  EXPECT_EQ(shareScreenshot(os, file.string(), "Look at this").describe(), "true");
  std::string encoded = file.string();
  // Stepping by 3 jumps over the escape just written; otherwise its own % would be found and
  // escaped again without end. "shot one%.png" becomes "shot%20one%25.png".
  for (size_t at = 0; (at = encoded.find_first_of(" %", at)) != std::string::npos; at += 3)
    encoded.replace(at, 1, encoded[at] == ' ' ? "%20" : "%25");
  EXPECT_EQ(opened, std::vector<std::string>{"file://" + encoded});
  // The subject comes first and the text follows on its own line.
  EXPECT_EQ(clipboard, std::vector<std::string>{"Anatome\nLook at this"});
}

TEST_F(DesktopServices, SharingReportsEachPartThatFailed) {
  const auto file = tempFolder("share") / "shot.png";
  std::ofstream(file) << "png";
  struct Case {
    const char* name;
    std::string path;
    bool openWorks, clipboardWorks;
    const char* message;
    size_t opened;
  };
  // A failed viewer still counts one opened link, because the fake notes the link before it
  // answers, whereas a missing file is turned down before the opener is reached.
  const Case cases[] = {
      {"clipboard", file.string(), true, false,
       "share: cannot put the text on the clipboard: Video subsystem", 1},
      {"viewer", file.string(), false, true, "share: cannot show", 1},
      {"missing file", file.string() + ".gone", true, true, "is not a file on this computer", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    clipboard.clear();
    log.clear();
    openWorks = c.openWorks;
    clipboardWorks = c.clipboardWorks;
    // One failed half is enough for false, even when the other half succeeded.
    EXPECT_EQ(shareScreenshot(os, c.path, "Look").describe(), "false");
    EXPECT_EQ(logged(c.message), 1);
    EXPECT_EQ(opened.size(), c.opened);
    EXPECT_EQ(clipboard.size(), 1u);  // the text is tried even when the image failed
  }
}

TEST_F(DesktopServices, OtherIntents) {
  JavaObject text = os.newObject("android.content.Intent");
  text.call("setAction", {os.getStatic("android.content.Intent", "ACTION_SEND")});
  text.call("setType", {"text/plain"});
  text.call("putExtra",
            {os.getStatic("android.content.Intent", "EXTRA_STREAM"), "file:///etc/passwd"});
  EXPECT_EQ(os.currentActivity().call("startActivity", {text}).describe(), "false");
  EXPECT_EQ(logged("share: the desktop shows only images"), 1);

  JavaObject view =
      os.newObject("android.content.Intent",
                   {"android.intent.action.VIEW",
                    os.callStatic("android.net.Uri", "parse", {"https://example.org"})});
  EXPECT_EQ(os.currentActivity().call("startActivity", {view}).describe(), "true");
  // The list holds this link alone, which also shows that the file attached to the text intent
  // above never reached the opener.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});

  JavaObject dial = os.newObject("android.content.Intent", {"android.intent.action.DIAL"});
  EXPECT_EQ(os.currentActivity().call("startActivity", {dial}).describe(), "false");
  EXPECT_EQ(logged("startActivity: android.intent.action.DIAL is not available on the desktop"), 1);
  EXPECT_TRUE(os.installedPackages().empty());
}

TEST_F(DesktopServices, DataFolderIsThePreferencePathUnlessOverridden) {
  EXPECT_EQ(os.dataFolder(), prefPath);
  const auto folder = tempFolder("data");
  os.setDataFolderOverride(folder);
  EXPECT_EQ(os.dataFolder(), folder);
}

TEST_F(DesktopServices, NoPreferencePathIsReported) {
  prefPath.clear();
  // A second set of services over the same fields and log; its path callback sees the path that
  // was just cleared.
  DesktopOsServices without(&log, fakeSystem());
  EXPECT_TRUE(without.dataFolder().empty());
  EXPECT_EQ(logged("data folder: not available: no home"), 1);
}

// A 3x2 picture whose every pixel differs, so that flips, swaps and strides show.
Image8 testImage() {
  Image8 image{3, 2, {}};
  // 3 x 2 pixels of three bytes make 18 values, running from 3 to 17 * 14 + 3 = 241, so none wraps
  // in a byte and no two are equal.
  for (int i = 0; i < 18; ++i) image.rgb.push_back(static_cast<uint8_t>(i * 14 + 3));
  return image;
}

TEST(Png, WrittenPixelsReadBackUnchanged) {
  const auto file = tempFolder("png") / "shot.png";
  const Image8 image = testImage();
  std::string error;
  ASSERT_TRUE(writePng(image, file, error)) << error;
  int width = 0, height = 0, channels = 0;
  // The last argument forces three channels in the result, while channels receives what the file
  // holds, so the check for 3 below means that no alpha was stored.
  stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(channels, 3);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 18), image.rgb);
  // stb allocated the pixels. The checks since the null test are EXPECTs, which do not leave the
  // function, so this line is reached even when one fails.
  stbi_image_free(pixels);
  const std::optional<Image8> back = readPng(file, error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ(back->rgb, image.rgb);
  // Column 2 of row 1, third byte: (1 * 3 + 2) * 3 + 2 = 17, the last byte of the picture.
  EXPECT_EQ(back->pixel(2, 1)[2], image.rgb[17]);
}

TEST(Png, BadImagesAndPathsAreReportedByName) {
  const auto folder = tempFolder("png");
  struct Case {
    const char* name;
    Image8 image;
    std::filesystem::path file;
    const char* message;
  };
  Image8 shortImage = testImage();
  shortImage.rgb.pop_back();
  const Case cases[] = {
      {"empty", Image8{}, folder / "a.png", "the image is 0x0 pixels"},
      {"negative", Image8{-3, 2, {}}, folder / "b.png", "the image is -3x2 pixels"},
      {"short", shortImage, folder / "c.png", "a 3x2 image needs 18 bytes of RGB, it has 17"},
      {"no folder", testImage(), folder / "missing" / "d.png", "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(writePng(c.image, c.file, error));
    // The message must name the file as well as the reason, so both are searched for separately.
    EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::ofstream(folder / "junk.png") << "not a png";
  std::string error;
  EXPECT_FALSE(readPng(folder / "junk.png", error).has_value());
  EXPECT_NE(error.find("not a readable picture"), std::string::npos) << error;
  // error still holds the text about the junk file, so the next check passes only if the failed
  // open writes its own reason.
  EXPECT_FALSE(readPng(folder / "none.png", error).has_value());
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace anatome::test
