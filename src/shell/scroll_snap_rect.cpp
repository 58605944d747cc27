/*
 * Lays out the content's children one viewport apart and moves the content so that the wanted page
 * fills the view. Setup measures the layout, jumps to the starting page and binds the buttons.
 * Afterwards buttons and finished drags both go through LerpToPage, which stores a target and the
 * new current page; tick then moves the content towards it frame by frame and refreshes icons and
 * texts. The shared _pagePositions holds content positions, not the pages' own places, and must be
 * filled before a page can be shown.
 */
#include "shell/scroll_snap_rect.h"

#include <fmt/format.h>

#include <algorithm>

#include "media/speech_controllers.h"
#include "platform/canvas.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/rect_transform.h"
#include "platform/runtime.h"
#include "platform/scroll_view.h"
#include "platform/speech.h"
#include "platform/text.h"
#include "scene/part_access.h"

namespace anatome {

namespace {

// The glide ends once the content is closer than half a unit to its page.
constexpr float kSnapDistanceSquared = 0.25f;

const std::string& pageEntry(const std::vector<std::string>& list, int index, const char* what) {
  // A list shorter than the page count ends in an error naming the list, not in a read past its
  // end.
  if (index < 0 || index >= static_cast<int>(list.size()))
    throw SceneError(fmt::format("missing entry {} of {} ({} entries)", index, what, list.size()));
  return list[static_cast<size_t>(index)];
}

}  // namespace

void ScrollSnapRect::initialise() {
  _scrollRectComponent = &present(gameObject().getComponent<ScrollView>(), [&] {
    return "ScrollView on \"" + gameObject().name() + "\"";
  });
  _scrollRectRect = &present(gameObject().getComponent<RectTransform>(), [&] {
    return "RectTransform on \"" + gameObject().name() + "\"";
  });
  _container = &present(_scrollRectComponent->content, "content of the ScrollView");
  // The count comes from the content's children and replaces whatever the field held before.
  _pageCount = static_cast<int>(_container->gameObject().children().size());

  const bool horizontal = _scrollRectComponent->horizontal;
  const bool vertical = _scrollRectComponent->vertical;
  // Only a purely vertical scroll view pages vertically; both directions or neither count as
  // horizontal.
  _horizontal = !(vertical && !horizontal);
  if (horizontal == vertical)
    log("Confusing setting of horizontal/vertical direction. Default set to horizontal.");

  if (prevButton != nullptr) prevButton->setActive(true);
  _lerp = false;

  // The order matters from here: SetPage needs the positions, and SetPageSelection needs the icons
  // gathered by InitPageSelection. With no pages the buttons stay unbound.
  SetPagePositions();
  if (_pageCount == 0) {
    log(fmt::format("ScrollSnapRect on \"{}\": the content has no pages", gameObject().name()));
    return;
  }
  SetPage(startingPage);
  InitPageSelection();
  // The page actually shown: startingPage outside the pages is clamped like any index.
  SetPageSelection(_currentPage);
  showPageTexts();

  auto bind = [&](GameObject* button, const char* op) {
    if (button == nullptr) return;
    // The operation name has to match one registered in describeOps.
    button->bindings().push_back(Binding{"click", &gameObject(), kTypeName, op, {}, false});
  };
  bind(nextButton, "NextScreen");
  bind(prevButton, "PreviousScreen");
}

void ScrollSnapRect::describe(FieldVisitor& v) {
  v.field("startingPage", startingPage);
  v.field("fastSwipeThresholdTime", fastSwipeThresholdTime);
  v.field("fastSwipeThresholdDistance", fastSwipeThresholdDistance);
  v.field("decelerationRate", decelerationRate);
  v.field("prevButton", prevButton);
  v.field("nextButton", nextButton);
  v.field("prevButtonTem", prevButtonTem);
  v.field("nextButtonTem", nextButtonTem);
  v.field("unselectedPage", unselectedPage);
  v.field("selectedPage", selectedPage);
  v.field("pageSelectionIcons", pageSelectionIcons);
  v.field("oname", oname);
  v.field("info", info);
  v.field("objname", objname);
  v.field("infoname", infoname);
  v.field("myScrollRect", myScrollRect);
  v.field("Audioicon", Audioicon);
  v.field("audic", audic);
  v.field("colorsel", colorsel);
  v.field("_pageCount", _pageCount);
  v.field("_currentPage", _currentPage);
}

void ScrollSnapRect::describeOps(Ops<ScrollSnapRect>& ops) {
  ops.add("NextScreen", &ScrollSnapRect::NextScreen);
  ops.add("PreviousScreen", &ScrollSnapRect::PreviousScreen);
  ops.add("LerpToPage", &ScrollSnapRect::LerpToPage);
  ops.add("SetPage", &ScrollSnapRect::SetPage);
}

// Page positions in whole interface units, so that every page lands on a whole unit.
void ScrollSnapRect::SetPagePositions() {
  // Dividing by the canvas scale gives the viewport in interface units, the units of the page
  // places.
  const Vec2 viewport = _scrollRectRect->rect().size() / canvasScaleOf(gameObject());
  const int n = _pageCount;
  std::vector<Vec2> places;
  if (_horizontal) {
    // Example: width 801 and 3 pages give a content width of 2403 and page places -801, 0 and 801.
    // Integer halves keep the spacing at exactly one width.
    const int w = static_cast<int>(viewport.x);
    _fastSwipeThresholdMaxLimit = w;
    _container->sizeDelta = Vec2(static_cast<float>(w * n), 0.0f);
    _container->anchoredPosition = Vec2(static_cast<float>((w * n) / 2), 0.0f);
    for (int i = 0; i < n; ++i)
      places.emplace_back(static_cast<float>(i * w - (w * n) / 2 + w / 2), 0.0f);
  } else {
    const int h = static_cast<int>(viewport.y);
    _fastSwipeThresholdMaxLimit = h;
    _container->sizeDelta = Vec2(0.0f, static_cast<float>(h * n));
    _container->anchoredPosition = Vec2(0.0f, static_cast<float>((h * n) / 2));
    for (int i = 0; i < n; ++i)
      places.emplace_back(0.0f, static_cast<float>((h * n) / 2 - h / 2 - i * h));
  }
  _pagePositions.clear();
  const std::vector<GameObject*>& pages = _container->gameObject().children();
  for (size_t i = 0; i < places.size(); ++i) {
    componentOn<RectTransform>(pages[i], "page").anchoredPosition = places[i];
    // Moving the content by the opposite of a page's place brings that page into view: the page at
    // -801 needs the content at 801.
    _pagePositions.push_back(-places[i]);
  }
}

// Needs at least one page: with none the upper bound would be -1, below the lower one, which
// std::clamp does not allow. Both callers check for this first.
int ScrollSnapRect::clampPage(int index) const {
  return std::clamp(index, 0, static_cast<int>(_pagePositions.size()) - 1);
}

// A plain jump: icons, texts, arrows and speech are left to the caller.
void ScrollSnapRect::SetPage(int index) {
  if (_pagePositions.empty()) return;
  index = clampPage(index);
  moveContent(_pagePositions[static_cast<size_t>(index)]);
  _currentPage = index;
}

void ScrollSnapRect::InitPageSelection() {
  _showPageSelection = !unselectedPage.empty() && !selectedPage.empty();
  if (!_showPageSelection) return;
  if (pageSelectionIcons == nullptr ||
      static_cast<int>(pageSelectionIcons->children().size()) != _pageCount) {
    log("Different count of pages and selection icons - will not show page selection");
    _showPageSelection = false;
    return;
  }
  // -1 means that no icon is marked yet, so the first selection has no earlier icon to restore.
  _previousPageSelectionIndex = -1;
  _pageSelectionImages.clear();
  const std::vector<GameObject*>& icons = pageSelectionIcons->children();
  for (size_t i = 0; i < icons.size(); ++i) {
    Image* image = icons[i]->getComponent<Image>();
    if (image == nullptr)
      log(fmt::format("Page selection icon at position {} is missing Image component", i));
    // A missing image is stored as null too, so that an icon's index stays equal to its page's
    // index.
    _pageSelectionImages.push_back(image);
  }
}

void ScrollSnapRect::SetPageSelection(int index) {
  // Called on every frame of a glide or drag, so an unchanged page returns before any picture is
  // set.
  if (!_showPageSelection || index == _previousPageSelectionIndex) return;
  if (index < 0 || index >= static_cast<int>(_pageSelectionImages.size())) return;
  // An icon without an image (logged at initialise) is passed over.
  auto show = [](Image* icon, const std::string& picture) {
    if (icon == nullptr) return;
    icon->setSprite(picture);
    icon->setNativeSize();
  };
  if (_previousPageSelectionIndex >= 0)
    show(_pageSelectionImages[static_cast<size_t>(_previousPageSelectionIndex)], unselectedPage);
  show(_pageSelectionImages[static_cast<size_t>(index)], selectedPage);
  _previousPageSelectionIndex = index;
}

void ScrollSnapRect::LerpToPage(int index) {
  if (_pagePositions.empty()) return;
  index = clampPage(index);
  _lerpTo = _pagePositions[static_cast<size_t>(index)];
  _lerp = true;
  // The target counts as current at once, before the glide arrives, so a second press of the next
  // button during the glide goes one page further.
  _currentPage = index;
  // The scroll view's own inertia would pull against the glide.
  _scrollRectComponent->velocity = Vec2(0.0f);

  Speech& speech = runtime().speech();
  componentOn<Image>(Audioicon, "Audioicon").color = colorsel;
  speech.haltSpeech();
  present(nextButtonTem, "nextButtonTem").setActive(_currentPage != kLastArrowPage);
  present(prevButtonTem, "prevButtonTem").setActive(_currentPage != 0);
  componentOnNamed<tts_forscroll>(scene(), "audio121").Audio_speak = false;
  componentOn<Image>(audic, "audic").color = colorsel;
  speech.haltSpeech();
}

void ScrollSnapRect::NextScreen() { LerpToPage(_currentPage + 1); }

void ScrollSnapRect::PreviousScreen() { LerpToPage(_currentPage - 1); }

void ScrollSnapRect::tick() {
  if (!_lerp) return;
  const float dt = static_cast<float>(runtime().time().deltaTime);
  // The step shrinks with the remaining way: at rate 10 and 0.02 s a frame covers a fifth of it.
  // The cap at 1 keeps a long frame from overshooting the page.
  const float t = std::min(decelerationRate * dt, 1.0f);
  const Vec2 now = contentPosition();
  moveContent(now + (_lerpTo - now) * t);
  const Vec2 left = _lerpTo - contentPosition();
  if (glm::dot(left, left) < kSnapDistanceSquared) {
    // Ever smaller steps would only creep towards the target, so the last bit is set exactly.
    moveContent(_lerpTo);
    _lerp = false;
    _scrollRectComponent->velocity = Vec2(0.0f);
  }
  if (_showPageSelection) SetPageSelection(GetNearestPage());
  // The texts follow _currentPage, the glide's target, while the icons follow the page nearest the
  // view.
  showPageTexts();
  trareset();
}

int ScrollSnapRect::GetNearestPage() const {
  if (_pagePositions.empty()) return _currentPage;
  const Vec2 now = contentPosition();
  int nearest = 0;
  float best = 0.0f;
  for (size_t i = 0; i < _pagePositions.size(); ++i) {
    const Vec2 d = _pagePositions[i] - now;
    // Squared distances are enough for comparing. With pages at 801, 0 and -801 and the content at
    // 300, page 1 wins with 90000 against 251001 for page 0.
    const float distance = glm::dot(d, d);
    if (i == 0 || distance < best) {
      best = distance;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

void ScrollSnapRect::beginDrag(const PointerEventData&) {
  if (_container == nullptr) return;  // the viewer could not set itself up
  // Stops a running glide so that it does not pull against the finger.
  _lerp = false;
  _dragging = false;
}

void ScrollSnapRect::drag(const PointerEventData&) {
  if (_container == nullptr) return;
  if (!_dragging) {
    _dragging = true;
    // The first movement only records where and when the drag began; unscaled time keeps the flick
    // limit in real seconds.
    _timeStamp = runtime().time().unscaledTime;
    _startPosition = contentPosition();
    return;
  }
  if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::endDrag(const PointerEventData&) {
  if (_container == nullptr) return;
  const Vec2 now = contentPosition();
  // Positive means towards the next page in both layouts: the content moves left when horizontal,
  // up when vertical.
  const float difference = _horizontal ? _startPosition.x - now.x : now.y - _startPosition.y;
  const float magnitude = std::abs(difference);
  // A drag that never moved has no start of its own to measure from.
  const bool fastSwipe =
      _dragging && runtime().time().unscaledTime - _timeStamp < fastSwipeThresholdTime &&
      magnitude > static_cast<float>(fastSwipeThresholdDistance) &&
      magnitude < static_cast<float>(_fastSwipeThresholdMaxLimit);
  if (fastSwipe) {
    // Dragging leaves _currentPage alone, so the flick counts from the page shown before it.
    // Content moved from 0 to -150 within 0.2 s gives 150, above the default 100, and turns to the
    // next page.
    LerpToPage(difference > 0.0f ? _currentPage + 1 : _currentPage - 1);
  } else {
    LerpToPage(GetNearestPage());
  }
  _dragging = false;
}

void ScrollSnapRect::showPageTexts() {
  present(infoname, "infoname").text = pageEntry(info, _currentPage, "info");
  present(objname, "objname").text = pageEntry(oname, _currentPage, "oname");
}

// The description always starts at its top.
void ScrollSnapRect::trareset() {
  ScrollView& description = present(myScrollRect, "myScrollRect");
  // A vertical position of 1 is the top; the horizontal one is kept. Running in each glide frame,
  // this holds the description there until the glide ends.
  description.setNormalizedPosition(description.normalizedPosition.x, 1.0f);
}

Vec2 ScrollSnapRect::contentPosition() const { return _container->anchoredPosition; }

void ScrollSnapRect::moveContent(Vec2 position) { _container->anchoredPosition = position; }

}  // namespace anatome
