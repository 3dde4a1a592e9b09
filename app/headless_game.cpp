#include "app/headless_game.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "core/events/events.h"
#include "engine/canvas/pointer_dispatch.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/scene/rect_transform.h"
#include "game/level/game_manager.h"
#include "game/level/levels_manager.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "game/scene/finish_unlock_plate.h"
#include "game/scene/game_scene.h"
#include "game/settings/game_settings.h"

namespace app {
namespace {

using namespace engine;

std::ostream* g_out = nullptr;
HeadlessGameReport g_report;

struct Bot {
  bool pressed = false;
  Vector2 pointer{0, 0};
} g_bot;

void Line(const std::string& text) {
  if (!g_out) return;
  char t[32];
  std::snprintf(t, sizeof t, "t=%.2fs ", Time::time());
  *g_out << t << text << "\n";
}

void OnReset() {
  ++g_report.resets;
  Line("reset: level " + std::to_string(Brightfold::LevelsManager::GetLevel()) + ", template " +
       std::to_string(Brightfold::LevelsManager::GetLevelIndex()));
}
void OnStarted() {
  ++g_report.starts;
  Line("game started");
}
void OnWon() {
  ++g_report.wins;
  Line("won level " + std::to_string(Brightfold::LevelsManager::GetLevel()));
}
void OnArrived() {
  ++g_report.arrivals;
  Line("arrived at the finish");
}

void Release() {
  if (!g_bot.pressed) return;
  Input::QueuePointerUp(g_bot.pointer);
  g_bot.pressed = false;
}

}  // namespace

void WatchGamePhases(std::ostream& out) {
  g_out = &out;
  g_report = {};
  g_bot = {};
  using Corvo::Events;
  using Corvo::Handler;
  Events::AfterGenerationPostReset += Handler<>(&OnReset);
  Events::GameStarted += Handler<>(&OnStarted);
  Events::GameSucceed += Handler<>(&OnWon);
  Events::PlayerReachedFinish += Handler<>(&OnArrived);
}

void ScriptHeadlessGame() {
  if (Brightfold::GameManager::IsGameSucceed()) {
    Release();  // the character walks to the finish by itself
    return;
  }
  auto* manager = Brightfold::PlayerManager::GetInstance();
  Brightfold::Character* character = manager ? manager->GetCharacter() : nullptr;
  Brightfold::FinishUnlockPlate* plate = nullptr;
  for (auto* p : Engine::Current().FindAll<Brightfold::FinishUnlockPlate>())
    if (!p->IsUsed()) plate = p;
  RectTransform* joystick = Brightfold::JoystickArea();
  if (!character || !plate || !joystick) {
    Release();
    return;
  }
  Vector3 to = plate->transform()->position() - character->transform()->position();
  to.y = 0.f;
  if (Vec3::Magnitude(to) < 1e-3f) return;
  const Vector2 centre = Brightfold::ScreenCentre(*joystick);
  if (!g_bot.pressed) {
    g_bot.pointer = centre;
    Input::QueuePointerMove(centre);
    Input::QueuePointerDown(centre);
    g_bot.pressed = true;
    return;
  }
  // A press that something else took (the splash cover while it fades out) is let go and tried
  // again in a later frame.
  PointerDispatch* dispatch = PointerDispatch::current();
  if (dispatch && dispatch->pressedObject() != joystick->sceneObject()) {
    Release();
    return;
  }
  // The stick direction that walks the character towards the plate: the character turns the
  // stick vector by additionalForwardRotation about the vertical, so the bot turns back by it.
  // The pointer goes far past the joystick's travel, so the stick reads a full push that way.
  const float turn = Brightfold::GameSettings::Get().characterSettings.additionalForwardRotation;
  const Vector3 stick = Quat::AngleAxis(-turn, Vec3::up) * Vec3::Normalized(to);
  constexpr float kReach = 400.f;
  g_bot.pointer = centre + Vector2(stick.x, stick.z) * kReach;
  Input::QueuePointerMove(g_bot.pointer);
}

const HeadlessGameReport& GameReport() { return g_report; }

}  // namespace app
