// Scene time: advanced once per frame by the runtime, by the real frame time in a window
// and by a fixed step headless.
#pragma once

namespace anatome {

struct Time {
  double time = 0.0;          // scene time since the start, seconds
  double unscaledTime = 0.0;  // the same without the time scale
  double deltaTime = 0.0;     // this frame's step, scaled
  double unscaledDeltaTime = 0.0;
  double timeScale = 1.0;
  long frameCount = 0;

  void advance(double dt) {
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    unscaledTime += dt;
    time += deltaTime;
    ++frameCount;
  }
};

}  // namespace anatome
