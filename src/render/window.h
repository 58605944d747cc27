// The SDL2 surface with its GL ES 3.0 context: a resizable, high-DPI aware window with
// vsync, or a hidden offscreen one (SDL's offscreen driver, EGL) for headless runs. As the
// last frame stage it swaps the window and turns the window's events into the runtime's
// input, so the next frame sees them: mouse and touch in pixels of the drawable with the
// origin at the bottom left, keys by name, typed text; closing the window asks to quit.
#pragma once

#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/runtime.h"

struct SDL_Window;

namespace anatome {

enum class SurfaceKind { Window, Offscreen };

struct SurfaceSettings {
  SurfaceKind kind = SurfaceKind::Window;
  int width = 1280;  // window size in points, or the offscreen size in pixels
  int height = 720;
  std::string title = "Anatome";
  bool vsync = true;
};

// The name Input gets for an SDL key code: the event system's names for Backspace and
// Return, otherwise SDL's key name without spaces ("Escape", "Space", "1", "Q", "F1").
std::string keyNameOf(int sdlKeycode);

class Window final : public FrameStage {
 public:
  // Null with `error` when there is no display (window), or no context can be made.
  static std::unique_ptr<Window> open(const SurfaceSettings& settings, std::string& error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SurfaceKind kind() const { return kind_; }
  // The drawable in pixels (larger than the window's size on high-DPI screens).
  Vec2 drawableSize() const;
  // Queued window events into `runtime`'s input, and the screen size from the drawable.
  void pumpEvents(Runtime& runtime);

  void present(Runtime& runtime) override;

 private:
  Window(SDL_Window* window, void* context, SurfaceKind kind);
  int fingerSlot(long long sdlFinger, bool down);
  Vec2 toPixels(float x, float y) const;

  SDL_Window* window_;
  void* context_;
  SurfaceKind kind_;
  std::vector<long long> fingers_;  // SDL finger ids by the slot Input knows them as
};

}  // namespace anatome
