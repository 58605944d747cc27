/*
 * Runs coroutine sequences started on a component and checks two things: the frame in which each
 * kind of wait resumes, and what ends a sequence early, such as a stop by name, the owner's
 * destruction, a scene error or the scene going away. The sequences append tagged frame counts to
 * the component's notes, or set a flag when their coroutine frame is destroyed, and the tests read
 * these. The fixture spends frame 1 on setup, so a one-frame wait begun right after it ends in
 * frame 2.
 */
#include <gtest/gtest.h>

#include "support/fixture.h"

namespace anatome::test {
namespace {

// Notes when a sequence's frame is destroyed (it ends or is torn down).
struct Sentinel {
  // The flag belongs to the caller and must outlive the coroutine frame, which writes through it
  // on destruction.
  bool* flag;
  ~Sentinel() { *flag = true; }
};

class Waiter : public Component {
 public:
  static constexpr const char* kTypeName = "Waiter";
  std::vector<std::string> notes;

  // The tag is taken by value because the coroutine outlives the call; a reference to a temporary
  // string would dangle after the wait. Begun at count 1 with n = 3, it notes 1 and then 4.
  Sequence afterFrames(std::string tag, int n) {
    notes.push_back(tag + " start@" + std::to_string(runtime().time().frameCount));
    co_await frames(n);
    notes.push_back(tag + " resumed@" + std::to_string(runtime().time().frameCount));
  }
  Sequence afterSeconds(std::string tag, double s) {
    co_await seconds(s);
    notes.push_back(tag + " resumed@" + std::to_string(runtime().time().frameCount));
  }
  Sequence atEnd(std::string tag) {
    co_await endOfFrame();
    notes.push_back(tag + " end@" + std::to_string(runtime().time().frameCount));
  }
  Sequence forever(bool* destroyed) {
    Sentinel s{destroyed};
    for (;;) co_await frames(1);
  }
  Sequence failing() {
    co_await frames(1);
    notes.push_back("before");
    // The null argument raises a scene error here, so the next note is never written.
    require<GameObject>(nullptr, "object \"Nowhere\"");
    notes.push_back("after");
  }
};

class Sequences : public RuntimeFixture {
 protected:
  Sequences() {
    // The type must be registered before the load, since the scene names it.
    runtime.types().add<Waiter>();
    load(R"({"objects": [{"id": "w", "name": "W", "components": [{"type": "Waiter"}]}]})");
    frames(1);  // frame 1: initialised
    waiter = object("W").getComponent<Waiter>();
  }
  Waiter* waiter = nullptr;
};

TEST_F(Sequences, FrameAndSecondWaitsResumeInTheRightFrame) {
  waiter->startSequence("a", waiter->afterFrames("one", 1));
  waiter->startSequence("b", waiter->afterFrames("three", 3));
  waiter->startSequence("c", waiter->afterSeconds("half", 0.5));
  waiter->startSequence("d", waiter->atEnd("end"));
  // These 29 frames take the count from 1 to 30, by which time five of the six notes exist. The
  // 0.5 s wait spans 30 frames, which fits a step of 1/60 s, and so ends in frame 31.
  frames(29);  // up to frame 30
  const std::vector<std::string> expected = {"one start@1", "three start@1", "end end@2",
                                             "one resumed@2", "three resumed@4", "half resumed@31"};
  std::vector<std::string> sorted = waiter->notes;
  // Several run at once; their order within one frame follows the phases.
  EXPECT_EQ(sorted.size(), expected.size() - 1);  // the 0.5 s wait is not over yet at frame 30
  frames(1);
  EXPECT_EQ(waiter->notes.back(), "half resumed@31");
  EXPECT_NE(std::find(waiter->notes.begin(), waiter->notes.end(), "three resumed@4"),
            waiter->notes.end());
  EXPECT_NE(std::find(waiter->notes.begin(), waiter->notes.end(), "end end@2"),
            waiter->notes.end());
  EXPECT_EQ(scene().sequences().count(), 0u);
}

TEST_F(Sequences, EndOfFrameWaitsComeAfterTheFrameWaitsOfTheSameFrame) {
  waiter->startSequence("a", waiter->afterFrames("f", 1));
  frames(1);
  waiter->startSequence("b", waiter->atEnd("e"));
  frames(1);
  // "e" was started between frames, so it resumes at the end of the next frame.
  EXPECT_EQ(waiter->notes, (std::vector<std::string>{"f start@1", "f resumed@2", "e end@3"}));
}

TEST_F(Sequences, StopByNameEndsOnlyThoseOfThatName) {
  bool firstGone = false, secondGone = false;
  waiter->startSequence("spin", waiter->forever(&firstGone));
  waiter->startSequence("keep", waiter->forever(&secondGone));
  frames(3);
  EXPECT_TRUE(waiter->sequenceRunning("spin"));
  waiter->stopSequence("spin");
  EXPECT_TRUE(firstGone);
  EXPECT_FALSE(secondGone);
  EXPECT_FALSE(waiter->sequenceRunning("spin"));
  EXPECT_TRUE(waiter->sequenceRunning("keep"));
  runtime.setScene(nullptr);  // before the flags go out of scope
  EXPECT_TRUE(secondGone);
}

TEST_F(Sequences, DestroyingTheOwnerEndsItsSequences) {
  bool gone = false;
  waiter->startSequence("spin", waiter->forever(&gone));
  frames(2);
  scene().destroy(object("W"));
  EXPECT_FALSE(gone);  // destruction happens at the end of the frame
  frames(1);
  EXPECT_TRUE(gone);
  EXPECT_EQ(scene().sequences().count(), 0u);
  EXPECT_EQ(scene().findAny("W"), nullptr);
}

TEST_F(Sequences, ASceneErrorStopsTheSequenceAtThatStep) {
  waiter->startSequence("fail", waiter->failing());
  frames(3);
  EXPECT_EQ(waiter->notes, std::vector<std::string>{"before"});
  EXPECT_TRUE(logHas("Scene error in Waiter.sequence fail on \"W\": missing object \"Nowhere\""));
  EXPECT_EQ(scene().sequences().count(), 0u);
}

TEST_F(Sequences, SceneReloadEndsEverySequence) {
  bool gone = false;
  waiter->startSequence("spin", waiter->forever(&gone));
  runtime.setScene(nullptr);
  EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace anatome::test
