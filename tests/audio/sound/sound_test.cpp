// The sound switch and the sources that follow it: the stored switch and its events, the
// manager's requests respecting it, the throttled coin sound, the pooled one-shot and the ambient
// loop. Sources are built in code over a small content directory (one clip, one pooled template).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_content.h"
#include "audio/sound/audio_sources.h"
#include "audio/sound/sound_manager.h"
#include "core/bootstrap/core_content.h"
#include "core/events/events.h"
#include "core/pool/pools_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/content/content_registry.h"
#include "engine/prefs/prefs.h"
#include "support/engine_world.h"
#include "support/recording_mixer.h"
#include "support/test_files.h"

namespace {

using Corvo::Events;
using Corvo::Sound::AmbientAudioSource;
using Corvo::Sound::DelayAudioSource;
using Corvo::Sound::IPoolableAudioSource;
using Corvo::Sound::ISoundManager;
using Corvo::Sound::SimpleAudioSource;
using Corvo::Sound::SoundManager;
using game_test::RecordingMixer;

// Adds no behaviour of its own. It exists to be a distinct type, so that the pool lookups by type
// in these tests find the pool of the small template written in SetUpTestSuite.
class PooledClick : public IPoolableAudioSource {};

// The two handlers below are free functions and can't see the fixture, so they write through this
// pointer. It is null outside a running test, and the handlers then drop the event.
std::vector<std::string>* g_switches = nullptr;
void OnEnabled() {
  if (g_switches) g_switches->push_back("SoundEnabled");
}
void OnDisabled() {
  if (g_switches) g_switches->push_back("SoundDisabled");
}

class SoundWorld : public game_test::EngineWorld<100> {
 protected:
  // Runs once for all the tests here. The component types are registered before the load because
  // the template names them by string, PooledClick included.
  static void SetUpTestSuite() {
    Corvo::RegisterCoreContent();
    Brightfold::RegisterAudioContent();
    engine::ContentRegistry::RegisterComponent<PooledClick>("PooledClick", "IPoolableAudioSource");
    test_files::TempDir dir;
    std::filesystem::copy_file(std::string(BRIGHTFOLD_CONTENT_DIR) + "/sounds/click.wav", dir.path() / "click.wav");
    test_files::WriteFile(dir.path() / "pooled_click.template.json", R"({ "components": [
        { "type": "AudioSource", "fields": { "clip": "click", "playOnAwake": false } }, { "type": "PooledClick" } ] })");
    ASSERT_TRUE(engine::Content::Load(dir.path().string())) << engine::Content::Database().errors().ToString();
  }
  static void TearDownTestSuite() { engine::Content::Unload(); }

  void SetUp() override {
    EngineWorld::SetUp();
    g_switches = &switches;
    Events::SoundEnabled += Corvo::Handler(&OnEnabled);
    Events::SoundDisabled += Corvo::Handler(&OnDisabled);
    mixer = &RecordingMixer::Install();
  }
  void TearDown() override {
    // Cleared before the world goes down, so events raised during the teardown are not recorded
    // and the global never outlives the vector it points to.
    g_switches = nullptr;
    EngineWorld::TearDown();
  }

  // A child of the manager's object with an engine source of the test clip and a wrapper.
  template <class Wrapper>
  Wrapper* Source(const char* name, bool loop = false) {
    // Built inactive, so the clip, the loop flag and the wrapper are all in place before anything
    // wakes up. Without a manager the object has no parent, so call Manager() first when the
    // source should sit below it.
    auto* go = engine::SceneObject::CreateInactive(name, managerObject ? managerObject->transform() : nullptr);
    auto* source = go->Add<engine::AudioSource>();
    source->SetClip(engine::Content::Database().Get<engine::AudioClip>("click"));
    // The engine source must not start on its own; a sound heard in these tests then comes from
    // the wrapper or the manager.
    source->SetPlayOnAwake(false);
    source->SetLoop(loop);
    auto* wrapper = go->Add<Wrapper>();
    go->SetActive(true);
    return wrapper;
  }
  SoundManager* Manager(bool defaultEnabled = true) {
    managerObject = engine::SceneObject::CreateInactive("Managers");
    auto* m = managerObject->Add<SoundManager>();
    // Set while the object is still inactive, so the manager already has the default when it
    // wakes.
    m->defaultEnabled = defaultEnabled;
    managerObject->SetActive(true);
    return m;
  }

  std::vector<std::string> switches;
  RecordingMixer* mixer = nullptr;
  engine::SceneObject* managerObject = nullptr;
};

TEST_F(SoundWorld, TheSwitchIsStoredAndEachToggleRaisesItsEvent) {
  struct Case {
    const char* name;
    bool defaultEnabled;
    // No value means that the key is absent, which is the one state where defaultEnabled decides.
    std::optional<int> stored;
    bool enabled;                     // before the first toggle
    std::vector<int> storedAfter;     // after each of two toggles
    std::vector<std::string> raised;  // by the two toggles
  };
  // In the last row 7 is not 1, so the switch reads as off; the first toggle therefore stores 1
  // and the second stores 0, replacing the odd value.
  const std::vector<Case> cases = {
      {"fresh install, on by default", true, std::nullopt, true, {0, 1}, {"SoundDisabled", "SoundEnabled"}},
      {"fresh install, off by default", false, std::nullopt, false, {1, 0}, {"SoundEnabled", "SoundDisabled"}},
      {"stored off, on by default", true, 0, false, {1, 0}, {"SoundEnabled", "SoundDisabled"}},
      {"stored on, off by default", false, 1, true, {0, 1}, {"SoundDisabled", "SoundEnabled"}},
      {"a stored value other than 0 or 1 reads as off", true, 7, false, {1, 0}, {"SoundEnabled", "SoundDisabled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case leaves a 0 or 1 behind from its toggles, so the key has to go before the next one
    // can count as a fresh install.
    engine::Prefs::Remove(ISoundManager::SoundKey);
    if (c.stored) engine::Prefs::SetInt(ISoundManager::SoundKey, *c.stored);
    switches.clear();
    SoundManager* m = Manager(c.defaultEnabled);
    EXPECT_EQ(m->IsEnabled(), c.enabled);
    std::vector<int> storedAfter;
    for (int i = 0; i < 2; ++i) {
      m->ToogleSound();
      // The fallback of -1 tells a key that was never written from a stored 0.
      storedAfter.push_back(engine::Prefs::GetInt(ISoundManager::SoundKey, -1));
    }
    EXPECT_EQ(storedAfter, c.storedAfter);
    EXPECT_EQ(switches, c.raised);
    // Destroyed at once, so the next case's toggles are answered by one manager only. The pointer
    // is stale until Manager() sets it again.
    engine::Object::DestroyNow(managerObject);
  }
}

TEST_F(SoundWorld, RequestsPlayTheirSourcesOnlyWhileSoundIsOn) {
  SoundManager* m = Manager();
  m->click = Source<SimpleAudioSource>("Click");
  m->coinsCountChanged = Source<DelayAudioSource>("Coins");
  m->success = Source<SimpleAudioSource>("Success");
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "sound on" : "sound off");
    // Writes the preference directly instead of toggling, so no event is raised and the manager
    // has to read the stored value when a request arrives.
    engine::Prefs::SetInt(ISoundManager::SoundKey, on ? 1 : 0);
    // Forgets the three starts of the first pass, which would otherwise be counted in the pass
    // with sound off.
    mixer->ClearStarts();
    Events::RequestClickSound.Call();
    Events::RequestCoinCountChangedSound.Call();
    Events::RequestSuccessSound.Call();
    Step();
    EXPECT_EQ(mixer->starts().size(), on ? 3u : 0u);
    StepSeconds(0.5f);
  }
  // With sound off, StopSound leaves a playing source alone; a missing source is nothing.
  engine::Prefs::SetInt(ISoundManager::SoundKey, 1);
  m->PlaySound(m->click.Get());
  engine::Prefs::SetInt(ISoundManager::SoundKey, 0);
  m->StopSound(m->click.Get());
  EXPECT_TRUE(m->click->audioSource->isPlaying());
  // The casts pick the overload, one for plain sources and one for pooled ones; StopSound needs
  // none.
  m->PlaySound(static_cast<SimpleAudioSource*>(nullptr));
  m->StopSound(nullptr);
  m->PlaySound(static_cast<IPoolableAudioSource*>(nullptr));
  // The same stop call as above now takes effect, which shows that it was the switch that held it
  // back.
  engine::Prefs::SetInt(ISoundManager::SoundKey, 1);
  m->StopSound(m->click.Get());
  EXPECT_FALSE(m->click->audioSource->isPlaying());
}

TEST_F(SoundWorld, TheThrottledSourceAskedEveryFramePlaysAboutTenTimesASecond) {
  SoundManager* m = Manager();
  auto* coins = Source<DelayAudioSource>("Coins");
  // Ten frames of this world's 0.01 s.
  coins->delay = 0.1f;
  m->coinsCountChanged = coins;
  for (int frame = 0; frame < 100; ++frame) {  // one second at 0.01 s a frame
    Events::RequestCoinCountChangedSound.Call();
    Step();
  }
  // Starts at frames 0, 10, 20 and so on up to 90 make 10 plays. The lower bound of 9 leaves room
  // for a delay that opens slightly late through rounding.
  const int plays = mixer->StartsOf("click");
  EXPECT_GE(plays, 9);
  EXPECT_LE(plays, 10);
  // Stop silences it but keeps the throttle: a request right after is ignored.
  Events::RequestCoinCountChangedSound.Call();
  coins->Stop();
  // No time passes between the two requests. If the first one started the sound, the throttle has
  // just closed; if it was ignored, the throttle was closed already. Either way nothing may play
  // after the stop.
  Events::RequestCoinCountChangedSound.Call();
  Step();
  EXPECT_FALSE(coins->audioSource->isPlaying());
}

TEST_F(SoundWorld, APooledSourceReturnsAfterItsClipOrAtOnceWhenSoundIsOff) {
  SoundManager* m = Manager();
  auto* pool = Corvo::Pool::PoolsManager::FindPool<PooledClick>();
  ASSERT_NE(pool, nullptr);
  // Read from the loaded clip, so the wait below follows the file's real length.
  const float length = engine::Content::Database().Get<engine::AudioClip>("click")->length();

  auto* played = Corvo::Pool::PoolsManager::RetrieveElement<PooledClick>();
  m->PlaySound(played);
  Step();
  EXPECT_EQ(mixer->StartsOf("click"), 1);
  EXPECT_EQ(pool->activeCount(), 1u);
  // Two frames beyond the clip's end, so the source has time to notice the end and go back.
  StepSeconds(length + 0.02f);
  EXPECT_EQ(pool->activeCount(), 0u) << "back in its pool once the clip has ended";

  engine::Prefs::SetInt(ISoundManager::SoundKey, 0);
  // Retrieving doesn't look at the switch; it is PlaySound that hands the element back when sound
  // is off.
  auto* muted = Corvo::Pool::PoolsManager::RetrieveElement<PooledClick>();
  m->PlaySound(muted);
  // Checked before any frame runs, so the return has to happen inside the PlaySound call.
  EXPECT_EQ(pool->activeCount(), 0u) << "returned at once";
  Step();
  // The starts were not cleared, so this 1 is still the play from the first half.
  EXPECT_EQ(mixer->StartsOf("click"), 1) << "and never played";
}

TEST_F(SoundWorld, TheAmbientLoopFollowsTheSwitchAndStartsFromTheStart) {
  SoundManager* m = Manager();
  // Looping, so silence later on can't come from the clip simply ending.
  auto* ambient = Source<AmbientAudioSource>("Ambient", true);
  Step();
  const engine::AudioVoice* voice = mixer->Sounding("click");
  ASSERT_NE(voice, nullptr) << "playing from its first frame with sound on";
  // Moves playback past the 0.015 s limit used below. A source that merely resumed would be beyond
  // it, while one that restarted is a single 0.01 s frame in.
  StepSeconds(0.02f);
  m->ToogleSound();
  Step();
  EXPECT_EQ(mixer->Sounding("click"), nullptr);
  m->ToogleSound();
  Step();
  ASSERT_NE(mixer->Sounding("click"), nullptr);
  EXPECT_LT(mixer->Sounding("click")->position, 0.015) << "from the start again";
  // One start on the first frame and one when the switch came back on.
  EXPECT_EQ(mixer->StartsOf("click"), 2);

  // With sound stored off it never starts.
  engine::Object::DestroyNow(ambient->sceneObject());
  // Stored without a toggle, so no event tells the new source; it must read the switch itself.
  engine::Prefs::SetInt(ISoundManager::SoundKey, 0);
  ambient = Source<AmbientAudioSource>("Ambient", true);
  ambient->source->Play();  // even a source set to play is stopped on the first frame
  Step();
  EXPECT_EQ(mixer->Sounding("click"), nullptr);
}

}  // namespace
