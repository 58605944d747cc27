// The paged slide viewer: ScrollSnapRect on a scroll view whose content holds one child
// per page. Pages are laid out side by side (or top to bottom) one viewport apart; a drag
// that ends glides to the nearest page, a quick short flick turns one page, and the
// previous and next buttons turn one page. Each page change silences the slide layout's
// speech. A row of indicator icons marks the page nearest the view.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"
#include "platform/pointer_events.h"

namespace anatome {

class Image;
class RectTransform;
class ScrollView;
class Text;

class ScrollSnapRect : public Component, public DragHandler {
 public:
  static constexpr const char* kTypeName = "ScrollSnapRect";
  // The page on which the next arrow hides: the last of the fourteen slides.
  static constexpr int kLastArrowPage = 13;

  int startingPage = 0;
  float fastSwipeThresholdTime = 0.3f;   // seconds
  int fastSwipeThresholdDistance = 100;  // interface units
  float decelerationRate = 10.0f;        // fraction of the remaining way per second
  GameObject* prevButton = nullptr;
  GameObject* nextButton = nullptr;
  GameObject* prevButtonTem = nullptr;  // the previous arrow, hidden on the first page
  GameObject* nextButtonTem = nullptr;  // the next arrow, hidden on page kLastArrowPage
  std::string unselectedPage;           // indicator picture of the other pages
  std::string selectedPage;             // indicator picture of the current page
  GameObject* pageSelectionIcons = nullptr;  // one child with an Image per page
  std::vector<std::string> oname;       // page names, in page order
  std::vector<std::string> info;        // page descriptions, in page order
  Text* objname = nullptr;              // shows the current page's name
  Text* infoname = nullptr;             // shows the current page's description
  ScrollView* myScrollRect = nullptr;   // the scroll view of the description text
  GameObject* Audioicon = nullptr;      // speech icons of the slide panel (Images)
  GameObject* audic = nullptr;
  Color colorsel{1.0f};                 // tint of both speech icons on a page change
  int _pageCount = 0;
  int _currentPage = 0;

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<ScrollSnapRect>& ops);

  void beginDrag(const PointerEventData& e) override;
  void drag(const PointerEventData& e) override;
  void endDrag(const PointerEventData& e) override;

  void NextScreen();
  void PreviousScreen();
  // Starts a glide to page `index` (clamped) and resets the speech of the slide layout.
  void LerpToPage(int index);
  // Shows page `index` (clamped) at once.
  void SetPage(int index);
  // The page whose position lies nearest the content's; the lowest on a tie.
  int GetNearestPage() const;

  const std::vector<Vec2>& pagePositions() const { return _pagePositions; }
  bool gliding() const { return _lerp; }

 private:
  void SetPagePositions();
  void InitPageSelection();
  void SetPageSelection(int index);
  void trareset();
  void showPageTexts();
  Vec2 contentPosition() const;
  void moveContent(Vec2 position);
  int clampPage(int index) const;

  std::vector<Vec2> _pagePositions;
  ScrollView* _scrollRectComponent = nullptr;
  RectTransform* _scrollRectRect = nullptr;
  RectTransform* _container = nullptr;
  bool _horizontal = true;
  bool _lerp = false;
  Vec2 _lerpTo{0.0f};
  bool _dragging = false;
  double _timeStamp = 0.0;  // unscaled time at which the drag started moving
  Vec2 _startPosition{0.0f};
  int _fastSwipeThresholdMaxLimit = 0;
  bool _showPageSelection = false;
  std::vector<Image*> _pageSelectionImages;
  int _previousPageSelectionIndex = -1;
};

}  // namespace anatome
