/*
 * Adds the speech, drawing and screenshot-sharing component classes to the type table passed in,
 * one add call per class, so a further class needs its own call.
 */
#include "media/media_components.h"

#include "media/on_screen_drawing.h"
#include "media/screenshot.h"
#include "media/speech_controllers.h"
#include "platform/component_type.h"

namespace anatome {

void registerMediaComponents(ComponentTypes& types) {
  types.add<TTSDemoSceneManager>();
  types.add<TTSDemoSceneManagerinfo>();
  types.add<tts_forscroll>();
  types.add<audio>();
  types.add<OnScreenDrawing>();
  types.add<drawbtn>();
  types.add<screenshot>();
  types.add<ShareAppText>();
  types.add<shareiosclick>();
}

}  // namespace anatome
