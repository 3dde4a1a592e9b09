/*
 * Connects the mixer of MixerSink to SDL: the device calls Callback on SDL's audio thread, and
 * mixer_ fills the stream there. Open creates the sink before the device, because the device needs
 * its address as userdata, and unpauses last. WithoutDevice leaves device_ and subsystem_ unset,
 * so the destructor then makes no SDL call.
 */
#include "engine/platform/desktop/audio_device.h"

#include <SDL.h>

#include <string>

#include "engine/log/log.h"

namespace engine::desktop {

SdlAudioSink::SdlAudioSink(int rate, int channels) : MixerSink(rate, channels) {}

std::unique_ptr<SdlAudioSink> SdlAudioSink::WithoutDevice(int rate, int channels) {
  return std::unique_ptr<SdlAudioSink>(new SdlAudioSink(rate, channels));
}

std::unique_ptr<SdlAudioSink> SdlAudioSink::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no sound device (") + SDL_GetError() + "); the game runs without sound", "audio");
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioSink::Callback;
  std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink(want.freq, want.channels));
  // Set before the device is opened, so a failed open still gives the subsystem back through the
  // destructor.
  sink->subsystem_ = true;
  want.userdata = sink.get();
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts from the format asked for to whatever the device takes.
  sink->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (sink->device_ == 0) {
    Log::Warning(std::string("no sound device (") + SDL_GetError() + "); the game runs without sound", "audio");
    return nullptr;
  }
  SDL_PauseAudioDevice(sink->device_, 0);
  return sink;
}

SdlAudioSink::~SdlAudioSink() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Callback(void* self, unsigned char* stream, int bytes) {
  auto* sink = static_cast<SdlAudioSink*>(self);
  // With two channels a frame takes 8 bytes, so 8192 bytes are 1024 frames.
  std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(sink->mixer_.outputChannels());
  sink->mixer_.Mix(reinterpret_cast<float*>(stream), static_cast<int>(static_cast<std::size_t>(bytes) / frameBytes));
}

}  // namespace engine::desktop
