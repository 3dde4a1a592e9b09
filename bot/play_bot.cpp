#include "bot/play_bot.h"

#include "bot/bot_navigation.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/events.h"
#include "devtools/dev_panel_manager.h"
#include "devtools/ui/dev_panel.h"
#include "engine/canvas/pointer_dispatch.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/scene/rect_transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/economy/upgrades/iupgradable.h"
#include "game/economy/upgrades/player_carryable_bag_capacity_upgrade_place.h"
#include "game/economy/upgrades/upgrade_info.h"
#include "game/level/game_manager.h"
#include "game/level/levels_manager.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "game/production/ferris_wheel.h"
#include "game/production/production_place.h"
#include "game/scene/game_scene.h"
#include "game/settings/game_settings.h"
#include "game/spending/spend_place.h"
#include "game/spending/vehicle_charger.h"

namespace app {
namespace {

using namespace engine;
using Brightfold::ConsumableType;

enum class GoalKind { None, Coins, Plot, Upgrade, Unload, Batteries };

std::ostream* g_out = nullptr;
PlayBotReport g_report;
PlayBotOptions g_options;
PlayBotState g_state = PlayBotState::Playing;
std::string g_stuckReason;

struct Bot {
  bool pressed = false;
  Vector2 origin{0, 0};   // where the joystick was pressed: the stick is measured from there
  Vector2 pointer{0, 0};
  // What the bot heads for, to print a line when it changes; goalRef names it in the stuck report.
  GoalKind goalKind = GoalKind::None;
  Ref<Component> goalRef;
  const Component* goalTarget = nullptr;
  int lastBalance = 0;
  int lastCarried = 0;
  double lastProgressAt = 0.0;  // play time of the last coin, purchase, pick-up or hand-over
  double nextProgressLineAt = 10.0;
  bool stopAtNextReset = false;
  // The upgrade the bot is after, and its click on the panel's button: 1 the pointer is let go,
  // 2 pressed on the button, then released over it (a click) and the result looked at.
  Ref<Brightfold::IUpgradable> upgradeTarget;
  Ref<Brightfold::IUpgradable> clicked;  // the station whose button the click is on
  Ref<Brightfold::IUpgradable> noPanelAt;  // reached without a pop-up: skipped until the bot leaves it
  double arrivedAt = -1.0;                 // when the bot reached its upgrade target, -1 while away
  int clickPhase = 0;
  Vector2 clickAt{0, 0};
  int indexBeforeClick = 0;
  // Why the bot cannot play at the moment (said once, when the wait begins); empty while it plays.
  std::string waitingFor;
  long long retryAtFrame = 0;
} g_bot;
BotNavigation g_navigation;
std::mt19937_64 g_random;  // the bot's own choices

void Line(const std::string& text) {
  if (!g_out) return;
  char t[32];
  std::snprintf(t, sizeof t, "t=%.2fs ", Time::time());
  // Flushed, so that a transcript piped to a file or another program is read as it happens.
  *g_out << t << text << "\n" << std::flush;
}

int Coins() {
  auto* coins = Brightfold::CoinsManager::GetInstance();
  return coins ? coins->GetCoinsCount() : 0;
}

LevelRun* Current() { return g_report.levels.empty() ? nullptr : &g_report.levels.back(); }

void Progressed() { g_bot.lastProgressAt = Time::time(); }

std::string Seconds(double s) {
  char t[32];
  std::snprintf(t, sizeof t, "%.1f s", s);
  return t;
}

double LevelTime(const LevelRun& run) { return Time::time() - run.startedAt; }

void CloseLevel() {
  LevelRun* run = Current();
  if (run && !run->won) run->seconds = Time::time() - run->startedAt;
}

void OnReset() {
  ++g_report.resets;
  CloseLevel();
  if (g_bot.stopAtNextReset) {
    g_state = PlayBotState::Done;
    Line("reset: level " + std::to_string(Brightfold::LevelsManager::GetLevel()) + "; " +
         std::to_string(g_report.wins) + " levels won, the bot stops");
    return;
  }
  LevelRun run;
  run.number = Brightfold::LevelsManager::GetLevel();
  const auto& levels = Brightfold::GameSettings::Get().levelSettings.levels;
  const int index = Brightfold::LevelsManager::GetLevelIndex();
  if (index >= 0 && index < static_cast<int>(levels.size()) && levels[static_cast<std::size_t>(index)].Get())
    run.levelTemplate = levels[static_cast<std::size_t>(index)]->name();
  run.startedAt = Time::time();
  run.earned.reserve(1024);
  g_report.levels.push_back(std::move(run));
  g_navigation.Reset();
  g_bot.lastBalance = Coins();
  g_bot.nextProgressLineAt = Time::time() + 10.0;
  Progressed();
  const LevelRun& started = g_report.levels.back();
  Line("reset: level " + std::to_string(started.number) + ", template " + std::to_string(index) + " (" +
       started.levelTemplate + "), " + std::to_string(Coins()) + " coins");
}
void OnStarted() {
  ++g_report.starts;
  Line("game started");
}
void OnWon() {
  ++g_report.wins;
  if (LevelRun* run = Current()) {
    run->won = true;
    run->seconds = Time::time() - run->startedAt;
    Line("won level " + std::to_string(run->number) + " in " + Seconds(run->seconds));
  }
  if (g_options.levels > 0 && g_report.wins >= g_options.levels) g_bot.stopAtNextReset = true;
}
// The level's figures are complete once the character is at the finish (the purchase that unlocked
// it is announced after the win).
void OnArrived() {
  ++g_report.arrivals;
  const LevelRun* run = Current();
  if (!run) {
    Line("arrived at the finish");
    return;
  }
  Line("arrived at the finish of level " + std::to_string(run->number) + ": " + std::to_string(run->coinsEarned) +
       " coins earned, " + std::to_string(run->coinsSpent) + " spent, " + std::to_string(run->placesBought) +
       " places and " + std::to_string(run->upgradesBought) + " upgrades bought");
  const LevelPacing p = PacingOf(*run);
  char growth[48] = "none (nothing earned in the first third)";
  if (p.incomeGrowth) std::snprintf(growth, sizeof growth, "%.2f", *p.incomeGrowth);
  char line[200];
  std::snprintf(line, sizeof line, "pacing of level %d: %d purchases, median gap %.1f s, longest gap %.1f s, income growth %s",
                run->number, p.purchases, p.medianGapSeconds, p.longestGapSeconds, growth);
  Line(line);
}
void OnBought(SceneObject* created) {
  ++g_report.purchases;
  if (LevelRun* run = Current()) {
    ++run->placesBought;
    run->purchaseTimes.push_back(LevelTime(*run));
    // The bot pays only the plot it stands on, its goal.
    const Component* plot = g_bot.goalKind == GoalKind::Plot ? g_bot.goalRef.Get() : nullptr;
    run->purchaseNames.push_back(plot ? plot->sceneObject()->name() : std::string(created ? created->name() : "a place"));
  }
  Progressed();
  Line("bought " + std::string(created ? created->name() : "a place") + ", " + std::to_string(Coins()) + " coins left");
}
void OnCoinsIncreased(int amount) {
  g_report.coinsEarned += amount;
  if (LevelRun* run = Current()) {
    run->coinsEarned += amount;
    run->earned.push_back({LevelTime(*run), amount});
  }
  g_bot.lastBalance = Coins();  // raised after the new balance is stored, with or without CoinsCountChanged
  Progressed();
}
void OnCoinsChanged() {
  const int now = Coins();
  if (now < g_bot.lastBalance) {
    if (LevelRun* run = Current()) run->coinsSpent += g_bot.lastBalance - now;
    Progressed();
  }
  g_bot.lastBalance = now;
}

void Release() {
  if (!g_bot.pressed) return;
  Input::QueuePointerUp(g_bot.pointer);
  g_bot.pressed = false;
}

// The planner's lists of places, kept from one query to the next while the index's stamp for the
// type says no result can have changed (places bought, levels replaced, panels shown or hidden
// move it on); a warm frame queries nothing and allocates nothing.
template <class T>
const std::vector<T*>& All() {
  static std::vector<T*> found;
  static std::uint64_t stamp = 0;
  const std::uint64_t now = ComponentIndex::Stamp<T>();
  if (now != stamp) {
    Engine::Current().FindAll<T>(found);
    stamp = now;
  }
  return found;
}

// Where the character stands to use a place: the centre of the trigger box on its object.
Vector3 StandPoint(const Component& place) {
  static std::vector<BoxCollider*> boxes;
  boxes.clear();
  place.sceneObject()->GetAll<BoxCollider>(boxes);
  for (auto* box : boxes)
    if (box->isTrigger()) return place.transform()->TransformPoint(box->center());
  return place.transform()->position();
}

float FlatDistance(const Vector3& a, const Vector3& b) {
  Vector3 d = a - b;
  d.y = 0.f;
  return Vec3::Magnitude(d);
}

// The next place the bot goes to, and whether it stands still there (paying and unloading need a
// character that stands; picking up does not).

struct Goal {
  GoalKind kind = GoalKind::None;
  const Component* target = nullptr;  // compared only, never followed after the frame
  Vector3 at{0, 0, 0};
  bool stand = false;
  [[nodiscard]] bool set() const { return kind != GoalKind::None; }
  bool operator==(const Goal& o) const { return kind == o.kind && target == o.target; }
};

Goal MakeGoal(GoalKind kind, const Component& target, bool stand) { return {kind, &target, StandPoint(target), stand}; }

// The goal in words, for the transcript.
std::string Describe(const Goal& g) {
  const char* what = "";
  switch (g.kind) {
    case GoalKind::Coins: what = "coins at "; break;
    case GoalKind::Plot: what = "plot "; break;
    case GoalKind::Upgrade: what = "upgrade at "; break;
    case GoalKind::Unload: what = "unload at "; break;
    case GoalKind::Batteries: what = "batteries at "; break;
    case GoalKind::None: return "none";
  }
  return what + g.target->sceneObject()->name();
}

template <class T, class Pred>
T* Nearest(const Vector3& from, Pred ok) {
  T* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (T* p : All<T>()) {
    if (!ok(p)) continue;
    const float d = FlatDistance(from, StandPoint(*p));
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

// What the plots of the level still owe, all together.
long long StillOwed() {
  long long owed = 0;
  for (auto* plot : All<Brightfold::PurchasablePlace>())
    if (!plot->IsPurchased()) owed += plot->GetLeftPriceAmount();
  return owed;
}

// The cheapest upgrade the level offers (carrying capacity, a producer's capacity or speed) whose
// next level the balance pays and costs at most half of what the plots still owe, while upgrades
// are on; nullptr when none is worth it. A station's pop-up opens as the character walks into its
// trigger, so a station the character already stands in (within kStationReach) is skipped unless
// it is the one the bot is after, and so is one that showed no panel on arrival (`noPanelAt`).
constexpr float kStationReach = 2.5f;
constexpr float kLeftStation = 3.f;  // farther than this from a skipped station, it is offered again
constexpr float kDetourPerBattery = 2.f;  // metres of extra walk worth one more battery in the bag
Brightfold::IUpgradable* UpgradeWorthBuying(int coins, const Vector3& here) {
  if (!Brightfold::IUpgradable::IsUpgradeActivated()) return nullptr;
  const long long owed = StillOwed();
  Brightfold::IUpgradable* best = nullptr;
  int bestPrice = 0;
  for (auto* station : All<Brightfold::IUpgradable>()) {
    if (!station->HasUpgrade()) continue;
    if (station == g_bot.noPanelAt.Get()) continue;
    const int price = station->GetNextUpgradePrice();
    if (price > coins || 2LL * price > owed) continue;
    const bool inside = FlatDistance(here, StandPoint(*station)) < kStationReach;
    if (inside && station != g_bot.upgradeTarget.Get()) continue;
    // Asked last: a producer's station reads the level number from the store.
    if (!station->IsNeedToShowUpgradePopUp()) continue;
    if (!best || price < bestPrice) {
      best = station;
      bestPrice = price;
    }
  }
  return best;
}

// Coins a place pays per battery unloaded there, as its sign shows the player: a vehicle or a
// ride's turn takes so many batteries and pays so many coins.
double CoinsPerBattery(const Brightfold::SpendPlace& place) {
  if (const auto* charger = place.sceneObject()->Get<Brightfold::VehicleCharger>())
    return charger->neededConsumablesCount > 0 ? double(charger->softRewardCount) / charger->neededConsumablesCount : 0.0;
  if (const auto* ride = place.sceneObject()->Get<Brightfold::FerrisWheel>())
    return ride->neededConsumablesCount > 0 ? double(ride->softRewardCount) / ride->neededConsumablesCount : 0.0;
  return 1.0;
}

// The open belt that pays best for the walk: coins per battery over the way there plus the
// rest of a round trip (kTripOverhead), so a better-paying belt is worth a somewhat longer walk.
constexpr float kTripOverhead = 12.f;  // metres
template <class Pred>
Brightfold::SpendPlace* BestPaying(const Vector3& here, Pred ok) {
  Brightfold::SpendPlace* best = nullptr;
  double bestValue = 0.0;
  for (auto* place : All<Brightfold::SpendPlace>()) {
    if (!ok(place)) continue;
    const double value = CoinsPerBattery(*place) / (FlatDistance(here, StandPoint(*place)) + kTripOverhead);
    if (!best || value > bestValue) {
      best = place;
      bestValue = value;
    }
  }
  return best;
}

// The shown upgrade panel of `station`, nullptr while it has none (or it is fading out).
Brightfold::UpgradeInfo* PanelOf(const Brightfold::IUpgradable* station) {
  for (auto* info : All<Brightfold::UpgradeInfo>())
    if (info->GetUpgradable() == station && !info->IsHiding()) return info;
  return nullptr;
}

// The planner, over what the level offers now: coins lying on piles first, then the cheapest plot
// once the balance pays what it still owes, then an upgrade worth buying, then unloading carried
// batteries at a spend place, then collecting batteries at the pile that holds most.
Goal Plan(const Brightfold::Character& character, const Goal& current) {
  const Vector3 here = character.transform()->position();
  auto* bag = character.sceneObject()->Get<Brightfold::CharacterCarryableBagAbility>();
  const int carried = bag ? bag->GetConsumablesCount() : 0;
  const bool bagFull = bag && bag->IsBagFull();
  const int coins = Coins();
  if (Brightfold::IUpgradable* skipped = g_bot.noPanelAt.Get())
    if (FlatDistance(here, StandPoint(*skipped)) > kLeftStation) g_bot.noPanelAt = nullptr;

  if (auto* pile = Nearest<Brightfold::ProductionPlace>(here, [](Brightfold::ProductionPlace* p) {
        return p->GetConsumableType() == ConsumableType::soft && p->HasConsumables();
      }))
    return MakeGoal(GoalKind::Coins, *pile, false);

  // Without a place to unload at nothing can be earned, so a plot that becomes one comes first.
  const bool canSpend = !All<Brightfold::SpendPlace>().empty();
  auto becomesSpendPlace = [](const Brightfold::PurchasablePlace* plot) {
    const Template* made = plot->onPurchasedTemplate.Get();
    return made && made->RootComponentOf<Brightfold::SpendPlace>() != nullptr;
  };
  Brightfold::PurchasablePlace* cheapest = nullptr;
  for (auto* plot : All<Brightfold::PurchasablePlace>()) {
    if (plot->IsPurchased() || plot->IsDestroyPending()) continue;
    if (!canSpend && !becomesSpendPlace(plot)) continue;
    if (!cheapest || plot->GetLeftPriceAmount() < cheapest->GetLeftPriceAmount()) cheapest = plot;
  }
  if (cheapest && coins >= cheapest->GetLeftPriceAmount()) return MakeGoal(GoalKind::Plot, *cheapest, true);

  if (Brightfold::IUpgradable* station = UpgradeWorthBuying(coins, here)) {
    g_bot.upgradeTarget = station;
    return MakeGoal(GoalKind::Upgrade, *station, true);
  }
  g_bot.upgradeTarget = nullptr;

  if (carried > 0) {
    auto usable = [](Brightfold::SpendPlace* s) { return s->GetConsumableType() == ConsumableType::battery; };
    auto open = [&](Brightfold::SpendPlace* s) { return usable(s) && !s->IsFull(); };
    Brightfold::SpendPlace* spend = BestPaying(here, open);
    if (!spend) spend = Nearest<Brightfold::SpendPlace>(here, usable);
    // With room in the bag, a pile with batteries that is little out of the way to the belt tops
    // the load up first: worth up to kDetourPerBattery of extra walk per battery it adds (the pile
    // the character stands at costs none).
    Brightfold::ProductionPlace* onTheWay = nullptr;
    if (!bagFull && spend && bag) {
      const Vector3 belt = StandPoint(*spend);
      const int room = bag->GetBagCapacity() - carried;
      float bestGain = 0.f;
      for (auto* p : All<Brightfold::ProductionPlace>()) {
        if (p->GetConsumableType() != ConsumableType::battery || !p->HasConsumables()) continue;
        const Vector3 at = StandPoint(*p);
        const float detour = FlatDistance(here, at) + FlatDistance(at, belt) - FlatDistance(here, belt);
        if (FlatDistance(here, at) < 1.5f) {  // standing at it: keep picking up
          onTheWay = p;
          break;
        }
        const float gain = static_cast<float>(std::min(room, p->GetConsumablesCount())) * kDetourPerBattery - detour;
        if (gain > bestGain) {
          bestGain = gain;
          onTheWay = p;
        }
      }
    }
    if (onTheWay) return MakeGoal(GoalKind::Batteries, *onTheWay, true);
    if (spend) return MakeGoal(GoalKind::Unload, *spend, true);
  }

  if (!bagFull) {
    // The pile where batteries come cheapest: what it would add to the bag over the walk there
    // and on to its nearest belt (plus the rest of a round trip). Piles within a tenth of the best
    // count as equal: the one it goes to already, else the seeded random picks.
    static std::vector<std::pair<Brightfold::ProductionPlace*, double>> scored;
    static std::vector<Brightfold::ProductionPlace*> fullest;
    scored.clear();
    fullest.clear();
    const int room = bag ? std::max(1, bag->GetBagCapacity() - carried) : 1;
    double top = 0.0;
    for (auto* p : All<Brightfold::ProductionPlace>()) {
      if (p->GetConsumableType() != ConsumableType::battery) continue;
      const Vector3 at = StandPoint(*p);
      float toBelt = 0.f;
      bool anyBelt = false;
      for (auto* belt : All<Brightfold::SpendPlace>()) {
        if (belt->GetConsumableType() != ConsumableType::battery) continue;
        const float d = FlatDistance(at, StandPoint(*belt));
        if (!anyBelt || d < toBelt) toBelt = d;
        anyBelt = true;
      }
      const double value = std::min(room, p->GetConsumablesCount()) / double(FlatDistance(here, at) + toBelt + kTripOverhead);
      scored.emplace_back(p, value);
      top = std::max(top, value);
    }
    for (const auto& [p, value] : scored)
      if (value >= top * 0.9) fullest.push_back(p);
    Brightfold::ProductionPlace* best = nullptr;
    for (auto* p : fullest)
      if (current.kind == GoalKind::Batteries && current.target == p) best = p;
    if (!best && !fullest.empty()) best = fullest[static_cast<std::size_t>(g_random() % fullest.size())];
    if (best) return MakeGoal(GoalKind::Batteries, *best, true);
  }
  return {};
}

// The bot cannot press now: it says why once, when the wait begins, and the time waited does not
// count against the level's progress.
void Wait(const std::string& why) {
  Release();
  Progressed();
  if (g_bot.waitingFor == why) return;
  g_bot.waitingFor = why;
  Line("waiting: " + why);
}

// It can press again after a wait: said once too.
void PlayOn() {
  if (g_bot.waitingFor.empty()) return;
  g_bot.waitingFor.clear();
  Line("playing on");
}

bool DevPanelShown() {
  for (auto* panel : All<Corvo::DevPanel::UI::DevPanel>())
    if (panel->IsShown()) return true;
  return false;
}

// Whether a press at `p` reaches the joystick: the canvas's topmost raycast target there is the
// joystick area or a part of it, not a button or a screen over it.
bool ReachesJoystick(const RectTransform& joystick, const Vector2& p) {
  PointerDispatch* dispatch = PointerDispatch::current();
  SceneObject* hit = dispatch ? dispatch->RaycastTopmost(p) : nullptr;
  return hit && hit->transform()->IsChildOf(&joystick);
}

// Where the bot presses to steer: the joystick area's centre while nothing covers it there, else
// the point of a grid over the area nearest to the centre that a press reaches the joystick from.
// False when there is none (a screen covers the area, or the joystick is hidden).
bool PressPoint(const RectTransform& joystick, Vector2& out) {
  const Vector2 centre = Brightfold::ScreenCentre(joystick);
  if (ReachesJoystick(joystick, centre)) {
    out = centre;
    return true;
  }
  constexpr int kColumns = 9, kRows = 16;
  Vector3 c[4];
  joystick.GetWorldCorners(c);
  float best = std::numeric_limits<float>::max();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Vector2 p(c[0].x + (c[2].x - c[0].x) * (static_cast<float>(column) + 0.5f) / kColumns,
                      c[0].y + (c[2].y - c[0].y) * (static_cast<float>(row) + 0.5f) / kRows);
      const float d = (p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y);
      if (d < best && ReachesJoystick(joystick, p)) {
        best = d;
        out = p;
      }
    }
  }
  return best < std::numeric_limits<float>::max();
}

// Presses on the joystick where nothing covers it; false (the bot waits, saying why once) when a
// press would reach something else.
bool PressJoystick(const RectTransform& joystick) {
  // While covered, the area is searched again every quarter of a second, not every frame.
  if (!g_bot.waitingFor.empty() && Time::frameCount() < g_bot.retryAtFrame) return false;
  Vector2 at;
  if (!PressPoint(joystick, at)) {
    g_bot.retryAtFrame = Time::frameCount() + 15;
    Wait(DevPanelShown() ? "the developer panel covers the joystick; the bot goes on when it closes"
                         : "something covers the joystick; the bot goes on when it is free");
    return false;
  }
  PlayOn();
  g_bot.origin = g_bot.pointer = at;
  Input::QueuePointerMove(at);
  Input::QueuePointerDown(at);
  g_bot.pressed = true;
  return true;
}

// Buys the next level of the upgrade the bot stands at with a click on its panel's button, through
// the pointer dispatch like a finger: let go of the joystick, press on the button, release over
// it. True while a click is under way (the joystick waits).
bool ClickUpgrade(const Vector3& toGoal) {
  if (g_bot.clickPhase == 3) {
    Brightfold::IUpgradable* station = g_bot.clicked.Get();
    if (station && station->GetUpgradeIndex() > g_bot.indexBeforeClick) {
      if (LevelRun* run = Current()) {
        ++run->upgradesBought;
        run->purchaseTimes.push_back(LevelTime(*run));
        run->purchaseNames.push_back(station->sceneObject()->name() + " " + station->GetUpgradeNameInfo());
      }
      Line("bought " + station->GetUpgradeNameInfo() + " level " + std::to_string(station->GetUpgradeIndex()) + ", " +
           std::to_string(Coins()) + " coins left");
      Progressed();
    }
    g_bot.clickPhase = 0;
    return false;
  }
  if (g_bot.clickPhase == 2) {
    Input::QueuePointerMove(g_bot.clickAt);
    Input::QueuePointerUp(g_bot.clickAt);
    g_bot.clickPhase = 3;
    return true;
  }
  if (g_bot.clickPhase == 1) {
    Input::QueuePointerMove(g_bot.clickAt);
    Input::QueuePointerDown(g_bot.clickAt);
    g_bot.pressed = false;  // this press is the click's, not the joystick's
    g_bot.clickPhase = 2;
    return true;
  }
  Brightfold::IUpgradable* station = g_bot.upgradeTarget.Get();
  Brightfold::UpgradeInfo* panel = station ? PanelOf(station) : nullptr;
  Corvo::UI::BaseButton* button = panel ? panel->button.Get() : nullptr;
  if (!button || Vec3::Magnitude(toGoal) > 0.5f || !button->rectTransform()) {
    // Arrived, and no pop-up after a second: the station is left alone until the bot walks away.
    const bool waiting = station && !button && Vec3::Magnitude(toGoal) <= 0.5f;
    if (!waiting) {
      g_bot.arrivedAt = -1.0;
    } else if (g_bot.arrivedAt < 0.0) {
      g_bot.arrivedAt = Time::time();
    } else if (Time::time() - g_bot.arrivedAt > 1.0) {
      g_bot.noPanelAt = station;
      g_bot.arrivedAt = -1.0;
    }
    return false;
  }
  g_bot.arrivedAt = -1.0;
  Release();
  g_bot.clickAt = Brightfold::ScreenCentre(*button->rectTransform());
  // A button under another screen (the developer panel) is not pressed, the press would go there:
  // the station is left alone, as one without a pop-up, until the bot walks away.
  PointerDispatch* dispatch = PointerDispatch::current();
  SceneObject* hit = dispatch ? dispatch->RaycastTopmost(g_bot.clickAt) : nullptr;
  if (!hit || !hit->transform()->IsChildOf(button->rectTransform())) {
    g_bot.noPanelAt = station;
    return false;
  }
  g_bot.indexBeforeClick = station->GetUpgradeIndex();
  g_bot.clicked = station;
  g_bot.clickPhase = 1;
  return true;
}

void ScriptGame() {
  if (Brightfold::GameManager::IsGameSucceed()) {
    Release();  // the character walks to the finish by itself
    return;
  }
  auto* manager = Brightfold::PlayerManager::GetInstance();
  Brightfold::Character* character = manager ? manager->GetCharacter() : nullptr;
  RectTransform* joystick = Brightfold::JoystickArea();
  if (!character || !joystick) {
    Release();
    return;
  }
  const Goal current{g_bot.goalKind, g_bot.goalTarget, {}, false};
  const Goal goal = Plan(*character, current);
  if (!(goal == current)) {
    if (goal.set() && g_options.goalLines) Line("heading for " + Describe(goal));
    g_bot.goalRef = const_cast<Component*>(goal.target);
    g_bot.goalKind = goal.kind;
    g_bot.goalTarget = goal.target;
  }
  // Paused from the developer panel, nothing the bot does would move: it waits for the resume.
  if (Corvo::DevPanel::DevPanelManager::IsGamePaused()) {
    Wait("the game is paused from the developer panel; the bot goes on when it resumes");
    return;
  }
  if (!Brightfold::GameManager::IsGameStarted() && !g_bot.pressed) {
    // The first press starts play.
    PressJoystick(*joystick);
    return;
  }
  Vector3 to = goal.at - character->transform()->position();
  to.y = 0.f;
  if (ClickUpgrade(to)) return;
  const float arrive = goal.stand ? 0.35f : 0.25f;
  if (!goal.set() || Vec3::Magnitude(to) < arrive) {
    Release();  // there, or nothing to do: stand
    return;
  }
  if (!g_bot.pressed) {
    PressJoystick(*joystick);
    return;
  }
  // A press that something else took (the splash cover while it fades out) is let go and tried
  // again in a later frame.
  PointerDispatch* dispatch = PointerDispatch::current();
  if (dispatch && dispatch->pressedObject() != joystick->sceneObject()) {
    Release();
    return;
  }
  // The stick direction that walks the character towards the goal: the character turns the
  // stick vector by additionalForwardRotation about the vertical, so the bot turns back by it.
  // Far away the pointer goes past the joystick's travel (a full push); close by it pushes less,
  // so the character slows down and stops on the spot instead of overshooting it.
  const float turn = Brightfold::GameSettings::Get().characterSettings.additionalForwardRotation;
  const Vector3 here = character->transform()->position();
  const Vector3 stick = Quat::AngleAxis(-turn, Vec3::up) * g_navigation.Steer(here, here + to);
  const float reach = Vec3::Magnitude(to) > 1.5f ? 400.f : 120.f;
  g_bot.pointer = g_bot.origin + Vector2(stick.x, stick.z) * reach;
  Input::QueuePointerMove(g_bot.pointer);
}

// The bookkeeping of a frame that has run: items picked up and handed over count as progress, a
// progress line every 10 s of play, and the verdict on a level without progress.
void Observe() {
  auto* manager = Brightfold::PlayerManager::GetInstance();
  Brightfold::Character* character = manager ? manager->GetCharacter() : nullptr;
  auto* bag = character ? character->GetCarryableBagAbility() : nullptr;
  const int carried = bag ? bag->GetConsumablesCount() : 0;
  if (carried != g_bot.lastCarried) Progressed();
  g_bot.lastCarried = carried;
  LevelRun* run = Current();
  if (!run || Brightfold::GameManager::IsGameSucceed()) return;
  const double now = Time::time();
  if (g_options.sampleSeconds > 0.0 &&
      (run->samples.empty() || now - run->startedAt - run->samples.back().t >= g_options.sampleSeconds))
    run->samples.push_back({now - run->startedAt, Coins(), run->placesBought, run->upgradesBought});
  if (g_options.progressLines && now >= g_bot.nextProgressLineAt) {
    g_bot.nextProgressLineAt = now + 10.0;
    Line("level " + std::to_string(run->number) + ": " + Seconds(now - run->startedAt) + " in, " +
         std::to_string(Coins()) + " coins, " + std::to_string(run->placesBought) + " places bought");
  }
  if (!g_options.drive || now - g_bot.lastProgressAt < g_options.stuckSeconds) return;
  std::string plots;
  for (auto* plot : All<Brightfold::PurchasablePlace>())
    if (!plot->IsPurchased())
      plots += (plots.empty() ? "" : ", ") + plot->sceneObject()->name() + " owes " + std::to_string(plot->GetLeftPriceAmount());
  g_stuckReason = "the play bot made no progress on level " + std::to_string(run->number) + " (template " +
                  run->levelTemplate + ") for " + Seconds(now - g_bot.lastProgressAt) + " of play: " +
                  std::to_string(Coins()) + " coins, " + std::to_string(run->placesBought) +
                  " places bought on the level, plots left: " + (plots.empty() ? "none" : plots) + "; carrying " +
                  std::to_string(carried) + "; last goal: " + (g_bot.goalRef.Get() ? Describe({g_bot.goalKind, g_bot.goalRef.Get(), {}, false}) : std::string("none")) +
                  ". The level cannot be won this way, or the bot is stuck.";
  g_state = PlayBotState::Stuck;
  Release();
}

}  // namespace

void StartPlayBot(engine::Engine& engine, std::ostream& out, const PlayBotOptions& options) {
  g_out = &out;
  g_report = {};
  g_bot = {};
  g_navigation.Reset();
  g_options = options;
  g_random.seed(options.seed);
  g_state = PlayBotState::Playing;
  g_stuckReason.clear();
  using Corvo::Events;
  using Corvo::Handler;
  Events::AfterGenerationPostReset += Handler<>(&OnReset);
  Events::GameStarted += Handler<>(&OnStarted);
  Events::GameSucceed += Handler<>(&OnWon);
  Events::PlayerReachedFinish += Handler<>(&OnArrived);
  Events::PlaceOncePurchased += Handler<SceneObject*>(&OnBought);
  Events::CoinsCountIncreased += Handler<int>(&OnCoinsIncreased);
  Events::CoinsCountChanged += Handler<>(&OnCoinsChanged);
  engine.System<PlayBotDriver>();
}

LevelPacing PacingOf(const LevelRun& run) { return MeasurePacing(run.seconds, run.purchaseTimes, run.earned); }

PlayBotState BotState() { return g_state; }
const std::string& StuckReason() { return g_stuckReason; }
const PlayBotReport& BotReport() { return g_report; }

void PlayBotDriver::EndOfFrame() {
  if (!g_options.drive) {
    if (g_state == PlayBotState::Playing) Observe();
    return;
  }
  if (g_state != PlayBotState::Playing) {
    Release();
    return;
  }
  Observe();
  if (g_state == PlayBotState::Playing) ScriptGame();
}

bool WriteBotSummary(const std::string& path, double wallSeconds, std::string& error) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const LevelRun& run : g_report.levels) {
    const LevelPacing pacing = PacingOf(run);
    levels.push_back({{"number", run.number},
                      {"template", run.levelTemplate},
                      {"won", run.won},
                      {"seconds", run.seconds},
                      {"coinsEarned", run.coinsEarned},
                      {"coinsSpent", run.coinsSpent},
                      {"placesBought", run.placesBought},
                      {"upgradesBought", run.upgradesBought},
                      {"purchases", pacing.purchases},
                      {"medianGapSeconds", pacing.medianGapSeconds},
                      {"longestGapSeconds", pacing.longestGapSeconds},
                      {"incomeGrowth", pacing.incomeGrowth ? nlohmann::ordered_json(*pacing.incomeGrowth) : nullptr}});
    auto& bought = levels.back()["bought"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < run.purchaseTimes.size(); ++i)
      bought.push_back({{"t", run.purchaseTimes[i]}, {"what", i < run.purchaseNames.size() ? run.purchaseNames[i] : ""}});
  }
  const double simulated = Time::time();
  nlohmann::ordered_json summary = {{"levels", levels},
                                    {"levelsWon", g_report.wins},
                                    {"simulatedSeconds", simulated},
                                    {"wallSeconds", wallSeconds},
                                    {"simulatedSecondsPerWallSecond", wallSeconds > 0 ? simulated / wallSeconds : 0.0},
                                    {"stuck", g_state == PlayBotState::Stuck},
                                    {"stuckReason", g_stuckReason}};
  std::ofstream out(path, std::ios::trunc);
  out << summary.dump(2) << "\n";
  out.flush();
  if (!out) {
    error = "the summary file " + path + " cannot be written";
    return false;
  }
  return true;
}

}  // namespace app
