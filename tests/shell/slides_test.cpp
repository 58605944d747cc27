// The paged slide viewer: page positions in whole units, the buttons and the arrows, the
// glide and its snap, flicks and slow drags through the interface's drag events, the page
// indicator, the speech reset on every page change and the configuration warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "media/speech_controllers.h"
#include "platform/graphic.h"
#include "platform/rect_transform.h"
#include "platform/scroll_view.h"
#include "platform/speech.h"
#include "platform/text.h"
#include "shell/example_dumps.h"
#include "shell/scroll_snap_rect.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace anatome::test {
namespace {

using nlohmann::json;

const std::filesystem::path kSlidesFile =
    std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/slides.scene.json";
// The fixture's viewer: 14 pages of 400 units centred on a 720 x 1280 screen, 200 above
// the middle.
constexpr float kPage = 400.0f;
// The y axis points up: half the screen height plus the offset, 1280 / 2 + 200 = 840, and x is 720
// / 2 = 360.
constexpr Vec2 kViewCentre{360.0f, 840.0f};
const Color kSelTint(0.0f, 150.0f, 255.0f, 255.0f);

// Parses the file anew on each call, so a test can edit its own copy without touching the next
// test's. A file that cannot be opened ends in a parse error thrown by the json library.
json slidesScene() {
  std::ifstream in(kSlidesFile);
  return json::parse(in);
}

// The reference points into `scene`, so it holds only while that object lives and its component
// array is not changed. It throws when the viewer lacks the component, so that a changed fixture
// does not pass unnoticed.
json& snapFields(json& scene) {
  for (json& c : objectWithId(scene, "slideview")["components"]) {
    if (c["type"] == "ScrollSnapRect") return c["fields"];
  }
  throw std::runtime_error("no ScrollSnapRect");
}

class SlidesTest : public RuntimeFixture {
 protected:
  // Derived fixtures override this to edit the scene first and then call start themselves, because
  // the edits have to be in the file before it is loaded.
  void SetUp() override { start(slidesScene()); }

  // A failed ASSERT in here only leaves this function, but as start is the last call in each
  // SetUp, googletest then skips the test body.
  void start(const json& scene) {
    auto speech = std::make_unique<RecordingSpeech>();
    // The raw pointer is taken before the move hands the recorder to the runtime, which owns it
    // from then on.
    speech_ = speech.get();
    runtime.setSpeech(std::move(speech));
    // With a copy of the indicator pictures beside it, as in the fixture's folder.
    const auto folder = tempFolder("slides");
    // This form of copy fails on files that already exist, so it relies on tempFolder having
    // emptied the folder.
    std::filesystem::copy(kSlidesFile.parent_path() / "slides", folder / "slides");
    // The temporary stream is closed at the end of the statement, so the text is fully on disk
    // before the load reads it.
    std::ofstream(folder / "slides.json") << scene.dump();
    ASSERT_TRUE(runtime.loadSceneFile(folder / "slides.json"));
    frames(1);
  }

  ScrollSnapRect& viewer() { return *object("SlideView").getComponent<ScrollSnapRect>(); }
  float contentX() { return object("SlideContent").getComponent<RectTransform>()->anchoredPosition.x; }
  // Content x that shows page i.
  static float pageX(int i) { return 2600.0f - kPage * static_cast<float>(i); }
  // Takes a zero-based index although the objects are named from 1. A missing object or Image
  // gives an empty string, so markedDot counts it as unmarked and the setups that remove an icon
  // can still use it.
  std::string sprite(int dot) {
    const GameObject* icon = scene().findAny("Dot " + std::to_string(dot + 1));
    const Image* image = icon != nullptr ? icon->getComponent<Image>() : nullptr;
    return image != nullptr ? image->sprite : "";
  }
  // The index of the one dot that shows the selected picture, -1 when none or several.
  int markedDot() {
    int marked = -1;
    for (int i = 0; i < 14; ++i) {
      if (sprite(i) != "slides/dot-selected.png") continue;
      // A second match is an error in the indicator, not a tie to resolve, so it gives the same -1
      // as no match.
      if (marked >= 0) return -1;
      marked = i;
    }
    return marked;
  }
  // Two seconds at 60 frames. A glide of one page takes 37 frames and one across all 13 steps,
  // 5200 units, would take 51, so the content is at rest afterwards.
  void settle() { frames(120); }

  // A finger drag from the viewer's centre to `dx` units along x, in `steps` moves a frame
  // apart, lifting at the end.
  void swipe(float dx, int steps) {
    // Each event gets a frame of its own, so the number of steps sets how long the drag lasts: 3
    // moves take about 0.05 s, 30 take half a second. That is what makes a swipe a flick or a slow
    // drag.
    runtime.input().touchEvent(TouchPhase::Began, 0, kViewCentre);
    frames(1);
    // The first move only passes the drag threshold; the drag is measured from there.
    const Vec2 threshold = kViewCentre + Vec2(dx > 0 ? 12.0f : -12.0f, 0.0f);
    runtime.input().touchEvent(TouchPhase::Moved, 0, threshold);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      // `dx * i` is a float before the division, so the steps divide the way evenly without
      // integer truncation.
      runtime.input().touchEvent(TouchPhase::Moved, 0, threshold + Vec2(dx * i / steps, 0.0f));
      frames(1);
    }
    // Lifts where the last move ended, so the release itself adds no distance.
    runtime.input().touchEvent(TouchPhase::Ended, 0, threshold + Vec2(dx, 0.0f));
    frames(1);
  }

  // Not owned: valid as long as the runtime keeps the recorder that start gave it.
  RecordingSpeech* speech_ = nullptr;
};

TEST_F(SlidesTest, PagesSitOneViewportApartAndTheFirstShowsAtStart) {
  ASSERT_EQ(viewer()._pageCount, 14);
  const auto& positions = viewer().pagePositions();
  ASSERT_EQ(positions.size(), 14u);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(positions[static_cast<size_t>(i)], Vec2(pageX(i), 0.0f)) << i;
    const Vec2 place = object("Page " + std::to_string(i + 1)).getComponent<RectTransform>()->anchoredPosition;
    // A page sits at the negative of the content position that shows it, so the two cancel out in
    // the viewport's centre. Page 0 lies at -2600, and the content moves to 14 x 400 / 2 - 400 / 2
    // = 2600 to show it.
    EXPECT_EQ(place, -positions[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(object("SlideContent").getComponent<RectTransform>()->sizeDelta, Vec2(5600.0f, 0.0f));
  EXPECT_EQ(contentX(), pageX(0));
  EXPECT_EQ(object("SlideName").getComponent<Text>()->text, "The Skeleton");
  EXPECT_EQ(markedDot(), 0);
  // The marked dot differs in size as well as in picture: 20 units against 12 for the others.
  EXPECT_EQ(object("Dot 1").getComponent<RectTransform>()->sizeDelta, Vec2(20.0f, 20.0f));
  EXPECT_EQ(object("Dot 2").getComponent<RectTransform>()->sizeDelta, Vec2(12.0f, 12.0f));
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
}

TEST_F(SlidesTest, TheGlideCoversItsShareOfTheWayEachFrameAndSnapsWithinHalfAUnit) {
  viewer().NextScreen();
  float left = contentX() - pageX(1);
  // NextScreen only sets the target. The content has not moved yet, so the whole page is still to
  // go.
  ASSERT_EQ(left, kPage);
  const float t = 10.0f / 60.0f;  // decelerationRate x frame time
  int framesRun = 0;
  // The limit of 200 frames turns a glide that never ends into a failed count below instead of a
  // hanging test.
  while (viewer().gliding() && framesRun < 200) {
    frames(1);
    ++framesRun;
    const float now = contentX() - pageX(1);
    // Asked again after the frame, because the frame that ends the glide jumps to the target
    // instead of covering its share. After 36 frames about 0.56 units are left; the next step
    // would leave 0.47, which is under half a unit, so the content lands on 0.
    if (viewer().gliding()) {
      EXPECT_NEAR(now, left * (1.0f - t), 1e-3f) << "frame " << framesRun;
      EXPECT_GE(std::abs(now), 0.5f);
    } else {
      EXPECT_EQ(now, 0.0f) << "snapped exactly";
      EXPECT_LT(std::abs(left * (1.0f - t)), 0.5f) << "snapped once within half a unit";
    }
    // Each frame is compared with the measured rest of the frame before, so rounding errors do not
    // add up over the glide.
    left = now;
  }
  EXPECT_FALSE(viewer().gliding());
  // 400 x (5/6)^n < 0.5 from n = 37 on.
  EXPECT_EQ(framesRun, 37);
  EXPECT_EQ(object("SlideName").getComponent<Text>()->text, "The Skull");
  EXPECT_EQ(markedDot(), 1);
}

TEST_F(SlidesTest, ButtonsTurnOnePageAndTheArrowsHideAtTheEnds) {
  auto& arrows = viewer();
  arrows.SetPage(12);
  arrows.NextScreen();  // page 13, the last
  EXPECT_FALSE(object("NextArrow").activeSelf());
  EXPECT_TRUE(object("PrevArrow").activeSelf());
  settle();

  // Next on the last page keeps the page, but still resets the speech.
  auto& scroll = *object("audio121").getComponent<tts_forscroll>();
  // Sets the flag and both icon colours to values the reset must change, otherwise the checks
  // below would pass without a reset.
  scroll.Audio_speak = true;
  object("SlideAudioIcon").getComponent<Image>()->color = Color(1.0f);
  object("SlideNameIcon").getComponent<Image>()->color = Color(1.0f);
  // Drops the calls recorded during the page changes above, so that the list below holds those of
  // this one press.
  speech_->clear();
  // x = 610 lies 50 units right of the viewport's edge at 560, so the touch is outside the pages.
  // It has to take effect even though NextArrow is inactive by now.
  runtime.input().touchEvent(TouchPhase::Began, 0, Vec2(360.0f + 250.0f, 840.0f));
  frames(1);
  runtime.input().touchEvent(TouchPhase::Ended, 0, Vec2(360.0f + 250.0f, 840.0f));
  frames(1);
  EXPECT_EQ(arrows._currentPage, 13);
  EXPECT_FALSE(scroll.Audio_speak);
  EXPECT_EQ(object("SlideAudioIcon").getComponent<Image>()->color, kSelTint);
  EXPECT_EQ(object("SlideNameIcon").getComponent<Image>()->color, kSelTint);
  EXPECT_EQ(speech_->calls(), (std::vector<std::string>{"haltSpeech()", "haltSpeech()"}));

  arrows.SetPage(1);
  runtime.input().touchEvent(TouchPhase::Began, 0, Vec2(360.0f - 250.0f, 840.0f));
  frames(1);
  runtime.input().touchEvent(TouchPhase::Ended, 0, Vec2(360.0f - 250.0f, 840.0f));
  frames(1);
  EXPECT_EQ(arrows._currentPage, 0);
  EXPECT_FALSE(object("PrevArrow").activeSelf());
  EXPECT_TRUE(object("NextArrow").activeSelf());
  // On the first page a further step back must leave the page at 0, not wrap round or go negative.
  viewer().PreviousScreen();
  EXPECT_EQ(arrows._currentPage, 0);
}

TEST_F(SlidesTest, FlicksTurnOnePageAndSlowDragsSnapToTheNearest) {
  struct Case {
    const char* what;
    int from;
    float dx;   // finger movement after the drag threshold, units
    int steps;  // moves, a frame apart
    int to;
  };
  // Page 3 shows at content x 1400 and page 4 at 1000. A flick of -140 ends at 1260, still nearer
  // page 3, so only the flick rule can turn it. A slow -250 ends at 1150, nearer page 4. A flick
  // of -640 ends at 760, nearer page 5 at 600 than page 4, so the nearest page beats the single
  // step.
  const Case cases[] = {
      {"quick short flick left turns forward", 3, -140.0f, 3, 4},
      {"quick short flick right turns back", 3, 140.0f, 3, 2},
      {"quick but not past 100 units", 3, -90.0f, 3, 3},
      {"slow drag ending nearer the current page", 3, -150.0f, 30, 3},
      {"slow drag ending nearer the next page", 3, -250.0f, 30, 4},
      {"flick longer than a page: the nearest wins", 3, -420.0f, 3, 4},
      {"flick of 1.6 pages lands on the nearest", 3, -640.0f, 3, 5},
      {"flick back at the first page stays", 0, 140.0f, 3, 0},
  };
  for (const Case& c : cases) {
    viewer().SetPage(c.from);
    swipe(c.dx, c.steps);
    // Checked before settling: the release picks the page at once, and the glide only brings the
    // content there afterwards.
    EXPECT_EQ(viewer()._currentPage, c.to) << c.what;
    settle();
    EXPECT_EQ(contentX(), pageX(c.to)) << c.what;
    EXPECT_EQ(markedDot(), c.to) << c.what;
  }
}

TEST_F(SlidesTest, TheIndicatorFollowsTheFingerButThePageWaitsForTheRelease) {
  viewer().LerpToPage(3);
  settle();
  runtime.input().touchEvent(TouchPhase::Began, 0, kViewCentre);
  frames(1);
  runtime.input().touchEvent(TouchPhase::Moved, 0, kViewCentre - Vec2(12.0f, 0.0f));
  frames(1);
  // 262 units less the 12 of the threshold move the content by 250, from 1400 to 1150. That is
  // nearer page 4, so its dot is marked while the finger is still down.
  runtime.input().touchEvent(TouchPhase::Moved, 0, kViewCentre - Vec2(262.0f, 0.0f));
  frames(1);
  EXPECT_EQ(markedDot(), 4);
  EXPECT_EQ(viewer()._currentPage, 3);
  EXPECT_EQ(object("SlideName").getComponent<Text>()->text, "The Rib Cage");

  // A new drag stops a glide where it is.
  runtime.input().touchEvent(TouchPhase::Ended, 0, kViewCentre - Vec2(262.0f, 0.0f));
  // Enough frames for the release to start the glide, far too few for it to cover the remaining
  // 150 units.
  frames(3);
  ASSERT_TRUE(viewer().gliding());
  runtime.input().touchEvent(TouchPhase::Began, 0, kViewCentre);
  frames(1);
  // Read after the press, since it is the move past the threshold that starts the drag. That move
  // must stop the glide without shifting the content itself.
  const float x = contentX();
  runtime.input().touchEvent(TouchPhase::Moved, 0, kViewCentre + Vec2(12.0f, 0.0f));
  frames(1);
  EXPECT_FALSE(viewer().gliding());
  EXPECT_EQ(contentX(), x);
}

// Pages top to bottom, on a viewport 301.5 units high: positions in whole units, the half
// page truncated.
class VerticalSlidesTest : public SlidesTest {
 protected:
  // The components are addressed by their place in the fixture's array: 0 holds the size, 2 the
  // scroll directions. Both flags change, because a viewer with both directions on warns and falls
  // back to horizontal.
  void SetUp() override {
    json scene = slidesScene();
    json& view = objectWithId(scene, "slideview")["components"];
    view[0]["fields"]["sizeDelta"] = {400, 301.5};
    view[2]["fields"]["horizontal"] = false;
    view[2]["fields"]["vertical"] = true;
    start(scene);
  }
  float contentY() { return object("SlideContent").getComponent<RectTransform>()->anchoredPosition.y; }
};

TEST_F(VerticalSlidesTest, PagesRunDownwardsAndAnUpwardFlickTurnsForward) {
  // h = 301, (301 x 14) / 2 = 2107, 301 / 2 = 150.
  const auto& positions = viewer().pagePositions();
  ASSERT_EQ(positions.size(), 14u);
  for (int i = 0; i < 14; ++i)
    EXPECT_EQ(positions[static_cast<size_t>(i)], Vec2(0.0f, -(1957.0f - 301.0f * i))) << i;
  EXPECT_EQ(object("SlideContent").getComponent<RectTransform>()->sizeDelta, Vec2(0.0f, 4214.0f));
  EXPECT_EQ(contentY(), -1957.0f);

  runtime.input().touchEvent(TouchPhase::Began, 0, kViewCentre);
  frames(1);
  // The last move is 152 - 12 = 140 units past the threshold: more than the 100 a flick needs, yet
  // less than half of a 301 unit page. The page therefore turns because of the flick, not because
  // it is nearest.
  for (float dy : {12.0f, 60.0f, 152.0f}) {
    runtime.input().touchEvent(TouchPhase::Moved, 0, kViewCentre + Vec2(0.0f, dy));
    frames(1);
  }
  runtime.input().touchEvent(TouchPhase::Ended, 0, kViewCentre + Vec2(0.0f, 152.0f));
  frames(1);
  EXPECT_EQ(viewer()._currentPage, 1);
  settle();
  // One page on from the start: -(1957 - 301) = -1656.
  EXPECT_EQ(contentY(), -1656.0f);
  EXPECT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
}

// The scroll view's own inertia on: the glide alone moves the content after a release.
class InertiaSlidesTest : public SlidesTest {
 protected:
  void SetUp() override {
    json scene = slidesScene();
    objectWithId(scene, "slideview")["components"][2]["fields"]["inertia"] = true;
    start(scene);
  }
};

TEST_F(InertiaSlidesTest, AFlickStillGlidesExactlyOntoItsPage) {
  viewer().SetPage(3);
  swipe(-140.0f, 3);
  ASSERT_EQ(viewer()._currentPage, 4);
  float left = contentX() - pageX(4);
  while (viewer().gliding()) {
    frames(1);
    const float now = contentX() - pageX(4);
    if (viewer().gliding()) {
      // Any speed added by the scroll view would show here as a step larger or smaller than the
      // glide's share.
      EXPECT_NEAR(now, left * (1.0f - 10.0f / 60.0f), 1e-3f);
    }
    left = now;
  }
  // Half a second more, in which leftover inertia would push the content off its page.
  frames(30);
  EXPECT_EQ(contentX(), pageX(4));
}

// A variation of the fixture scene: what it changes, the page shown at start, the dot
// marked (-1: none) and the log lines.
struct Setup {
  const char* what;
  std::function<void(json&)> edit;
  int page;
  int marked;
  std::vector<std::string> log;
};

// googletest prints a parameter through this operator, so a failure names the setup instead of
// listing its bytes.
std::ostream& operator<<(std::ostream& out, const Setup& s) { return out << s.what; }

// Uses WithParamInterface because SlidesTest already derives from Test; TestWithParam would bring
// in a second Test base.
class SlidesSetupTest : public SlidesTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    json scene = slidesScene();
    GetParam().edit(scene);
    start(scene);
  }
};

TEST_P(SlidesSetupTest, OpensOnItsPageAndWarnsOfWhatItCannotUse) {
  EXPECT_EQ(viewer()._currentPage, GetParam().page);
  EXPECT_EQ(contentX(), pageX(GetParam().page));
  EXPECT_FALSE(viewer().gliding()) << "no glide at start";
  EXPECT_EQ(markedDot(), GetParam().marked);
  // The whole log is compared, so an empty list also demands that the setup causes no warning.
  EXPECT_EQ(runtime.log().lines(), GetParam().log);
}

// Returns right after the erase, which invalidates the iterator. An unknown id leaves the scene as
// it was, without an error.
void eraseObject(json& scene, const std::string& id) {
  json& objects = scene["objects"];
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if ((*it)["id"] == id) {
      objects.erase(it);
      return;
    }
  }
}

// Page numbers and icon positions count from 0: a start at 40 is held to the last page, 13, and
// the icon reported at position 2 is dot3. One icon too few switches the whole indicator off,
// while one without an image leaves the others working.
INSTANTIATE_TEST_SUITE_P(
    Slides, SlidesSetupTest,
    ::testing::Values(
        Setup{"starting page 2", [](json& s) { snapFields(s)["startingPage"] = 2; }, 2, 2, {}},
        Setup{"starting page past the end", [](json& s) { snapFields(s)["startingPage"] = 40; }, 13,
              13, {}},
        Setup{"both directions",
              [](json& s) { objectWithId(s, "slideview")["components"][2]["fields"]["vertical"] = true; },
              0, 0, {"Confusing setting of horizontal/vertical direction. Default set to horizontal."}},
        Setup{"one icon too few", [](json& s) { eraseObject(s, "dot14"); }, 0, -1,
              {"Different count of pages and selection icons - will not show page selection"}},
        Setup{"an icon without an image",
              [](json& s) { objectWithId(s, "dot3")["components"].erase(1); }, 0, 0,
              {"Page selection icon at position 2 is missing Image component"}},
        Setup{"no indicator pictures", [](json& s) { snapFields(s)["selectedPage"] = ""; }, 0, -1, {}}));

TEST(SlidesExample, AFlickASlowDragAndTheNextButtonThroughTheRunner) {
  Runtime runtime;
  registerAllComponentsForTests(runtime);
  const auto out = tempFolder("out");
  // The replay returns its error as text, so comparing with an empty string prints the reason on
  // failure.
  ASSERT_EQ(replayExample(runtime, "slides", out), "");
  struct Stage {
    const char* dump;
    int page;
    const char* name;
  };
  // The second stage is dumped while the flick's glide has just begun, and already has the new
  // page and title. The slow drag then goes back to page 0, so the button has a page to turn.
  for (const Stage& s : {Stage{"01-start", 0, "The Skeleton"}, Stage{"02-flick-started", 1, "The Skull"},
                         Stage{"03-flick", 1, "The Skull"}, Stage{"04-slow-drag", 0, "The Skeleton"},
                         Stage{"05-next", 1, "The Skull"}}) {
    auto objects = dumpObjects(out / (std::string("slides-") + s.dump + ".json"));
    EXPECT_EQ(dumpedFields(objects["SlideView"], "ScrollSnapRect")["_currentPage"], s.page) << s.dump;
    EXPECT_EQ(dumpedFields(objects["SlideName"], "Text")["text"], s.name) << s.dump;
  }
  // Once settled the content sits exactly on its page.
  auto settled = dumpObjects(out / "slides-03-flick.json");
  // Page 1 shows at 2600 - 400 = 2200.
  EXPECT_EQ(dumpedFields(settled["SlideContent"], "RectTransform")["anchoredPosition"][0], 2200.0);
}

}  // namespace
}  // namespace anatome::test
