/*
 * Derives the device class from the screen's proportions and applies a component's frame rate.
 */
#include "core/services/corvo_device_managment.h"
#include "core/services/target_frame_rate.h"
#include "engine/loop/engine.h"
#include "engine/loop/screen.h"

namespace Corvo::Utils {

bool CorvoDeviceManagment::IsTablet() {
  // Integer division would turn 1536 / 2048 into 0.
  return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) > 0.7f;
}

void TargetFrameRate::OnCreate() { engine::Engine::Current().SetTargetFrameRate(frameRate); }

}  // namespace Corvo::Utils
