/*
 * Opens the surface in stages (video subsystem, context attributes, window, context) and undoes
 * the earlier stages when a later one fails, so a Window object exists only with both handles
 * made. From then on a windowed present swaps the buffers and drains SDL's queue into the
 * runtime's Input. Mouse positions in window points and touch positions in the 0 to 1 range are
 * both converted to drawable pixels on the way. The finger table is the state that lasts from one
 * pump to the next.
 */
#include "render/window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>

#include "platform/event_system.h"
#include "platform/input.h"

namespace anatome {

namespace {

// Marks an entry of fingers_ whose finger has lifted. The entry is kept rather than erased, since
// erasing would shift the slots of the fingers still down.
constexpr long long kFreeSlot = -1;

// SDL reads these attributes while it creates the window and the context, so they must be set
// after video starts and before SDL_CreateWindow.
void setContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own target with depth; the window only receives a blit.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

// Under AddressSanitizer: the GL drivers unload at exit (Mesa closes its DRI driver, and
// libglvnd its vendor libraries), leaving their allocations unreachable and their stacks
// unnamed, which the leak check reports and cannot suppress. Pinned, they keep that memory
// reachable as they do while running. Call with the context made.
void pinGlDrivers() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("_dri.so") != std::string::npos ||
            name.find("libEGL_mesa") != std::string::npos ||
            name.find("libGLX_mesa") != std::string::npos) {
          // RTLD_NOLOAD only finds a library that is already loaded, and RTLD_NODELETE keeps it
          // mapped through later dlclose calls. The returned handle is not needed for that.
          dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        // Zero tells dl_iterate_phdr to go on to the next loaded object; any other value would end
        // the walk.
        return 0;
      },
      nullptr);
#endif
}

// On success the caller holds one reference on SDL's video subsystem; on failure none is held and
// `error` is filled.
bool startVideo(SurfaceKind kind, std::string& error) {
  if (kind == SurfaceKind::Offscreen) {
    // Over SDL_VIDEODRIVER too: a headless run must not open a window on a display.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  }
  // Touches stay touches and the mouse stays the mouse; Input does its own mapping.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  // SDL can start on a driver that shows nothing, so a successful init does not prove there is a
  // display. A request for a real window is refused here and the reference just taken is given
  // back.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (kind == SurfaceKind::Window && (driver == "offscreen" || driver == "dummy")) {
    error = "no display (SDL video driver \"" + driver + "\")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

}  // namespace

// Both Enter keys give one name, so bindings need not tell them apart. For the others only the
// spaces go: "Left Shift" becomes "LeftShift".
std::string keyNameOf(int sdlKeycode) {
  if (sdlKeycode == SDLK_BACKSPACE) return EventSystem::kBackspaceKey;
  if (sdlKeycode == SDLK_RETURN || sdlKeycode == SDLK_KP_ENTER) return EventSystem::kReturnKey;
  std::string name = SDL_GetKeyName(sdlKeycode);
  std::erase(name, ' ');
  return name;
}

std::unique_ptr<Window> Window::open(const SurfaceSettings& settings, std::string& error) {
  if (!startVideo(settings.kind, error)) return nullptr;
  setContextAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (settings.kind == SurfaceKind::Window) {
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  } else {
    flags |= SDL_WINDOW_HIDDEN;
  }
  SDL_Window* window =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       settings.width, settings.height, flags);
  if (window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  // Failure here undoes in reverse order: the window first, then the video reference that
  // startVideo took.
  if (context == nullptr) {
    error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  pinGlDrivers();
  // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
  // Text input is started so that SDL_TEXTINPUT events reach pumpEvents.
  if (settings.kind == SurfaceKind::Window) {
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    SDL_StartTextInput();
  }
  return std::unique_ptr<Window>(new Window(window, context, settings.kind));
}

// Takes ownership of both handles; the destructor releases them.
Window::Window(SDL_Window* window, void* context, SurfaceKind kind)
    : window_(window), context_(context), kind_(kind) {}

// The context is unbound and deleted while its window still exists. GL objects made in it must be
// released before this runs.
Window::~Window() {
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  // Video stays up until the process ends: quitting it unloads the GL drivers, which a
  // later surface of the same process would load again for nothing.
}

Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

// Scales window points to pixels and flips y. With a 1280x720 window and a 2560x1440 drawable,
// (100, 20) gives (200, (720 - 20) * 2) = (200, 1400). The max calls prevent a division by zero
// for a window without extent.
Vec2 Window::toPixels(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 drawable = drawableSize();
  const float sx = drawable.x / static_cast<float>(std::max(ww, 1));
  const float sy = drawable.y / static_cast<float>(std::max(wh, 1));
  return Vec2(x * sx, (static_cast<float>(wh) - y) * sy);
}

// Gives a finger a small index that holds until it lifts. If fingers 7 and 9 have slots 0 and 1
// and 7 lifts, 9 keeps slot 1 and the next new finger takes slot 0.
int Window::fingerSlot(long long sdlFinger, bool down) {
  auto it = std::find(fingers_.begin(), fingers_.end(), sdlFinger);
  if (it != fingers_.end()) return static_cast<int>(it - fingers_.begin());
  // A move or release of a finger without a slot has no press to belong to; pumpEvents drops it on
  // -1.
  if (!down) return -1;
  it = std::find(fingers_.begin(), fingers_.end(), kFreeSlot);
  if (it != fingers_.end()) {
    *it = sdlFinger;
    return static_cast<int>(it - fingers_.begin());
  }
  fingers_.push_back(sdlFinger);
  return static_cast<int>(fingers_.size()) - 1;
}

void Window::pumpEvents(Runtime& runtime) {
  Input& in = runtime.input();
  const Vec2 drawable = drawableSize();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        runtime.quit();
        break;
      case SDL_MOUSEMOTION:
        // Mouse events that SDL derives from touches are skipped, because the same finger already
        // arrives through touchEvent.
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          in.mouseMoved(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                           : e.button.button == SDL_BUTTON_RIGHT  ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        // The position goes in before the button, so the press or release counts at the place of
        // the click even without a motion event.
        in.mouseMoved(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        in.mouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        in.mouseWheel(e.wheel.preciseY);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const bool down = e.type == SDL_FINGERDOWN;
        const int slot = fingerSlot(e.tfinger.fingerId, down);
        if (slot < 0) break;
        // Finger coordinates are fractions of the window with y downwards: 0.25 from the top of a
        // 1440 pixel drawable becomes y = 1080.
        const Vec2 p(e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y);
        const TouchPhase phase = down                     ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        in.touchEvent(phase, slot, p);
        // Freed only after touchEvent, so the Ended event still carries the finger's slot.
        if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(slot)] = kFreeSlot;
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeat is dropped: a held key gives one press and one release.
        if (e.key.repeat == 0) in.keyEvent(keyNameOf(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        in.textEvent(e.text.text);
        break;
      default:
        break;
    }
  }
  // Read again after the queue is drained, so a resize handled during polling already counts.
  runtime.setScreenSize(drawableSize());
}

void Window::present(Runtime& runtime) {
  // An offscreen surface neither swaps nor polls here; its events and screen size come in only
  // through a direct call of pumpEvents.
  if (kind_ != SurfaceKind::Window) return;
  SDL_GL_SwapWindow(window_);
  pumpEvents(runtime);
}

}  // namespace anatome
