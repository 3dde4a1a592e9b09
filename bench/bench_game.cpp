// Frames of the game on its economy level. First: the solar producer's pile full, batteries fed to the
// charger's conveyor so vehicles keep charging, paying coins and driving in and out, the Ferris
// wheel and the character idle. Time and heap allocations per frame, once warm.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "bot/play_bot.h"
#include "core/bootstrap/auto_loader.h"
#include "core/bootstrap/core_content.h"
#include "core/pool/pools_manager.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/prefs/prefs.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/game_content.h"
#include "game/items/battery_consumable.h"
#include "game/level/generation_manager.h"
#include "game/production/production_place.h"
#include "game/scene/game_scene.h"
#include "game/settings/level.h"
#include "game/spending/conveyor_consume_spent_helper.h"
#include "game/spending/spend_place.h"
#include "game/spending/vehicle_charger.h"
#include "support/alloc_counter.h"
#include "support/game_content.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// A fresh store of the benchmark's own on the economy level (`coins` to start with) and an engine
// with the framework started; `before` runs before the game scene loads.
struct GameOnTheEconomyLevel {
  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;

  // `levelsDone` levels won before: 3 starts the fourth level, the first with every kind of place
  // of the economy (producers, pile, charger, ride).
  GameOnTheEconomyLevel(const char* name, int coins, const std::function<void(Engine&)>& before = {}, int levelsDone = 3) {
    Log::SetEcho(false);
    dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Prefs::Open((dir / "prefs.sqlite3").string());
    Prefs::RemoveAll();
    Prefs::SetInt("level", levelsDone);
    Prefs::SetInt("coins", coins);
    bench::LoadGameContent();
    engine = std::make_unique<Engine>();
    Corvo::Core::AutoLoader::LoadAutoLoadableObjects();
    if (before) before(*engine);
    if (!Brightfold::LoadGameScene()) throw std::runtime_error("the game scene did not build");
  }
  ~GameOnTheEconomyLevel() {
    engine.reset();
    Prefs::Close();
    std::filesystem::remove_all(dir);
  }
  [[nodiscard]] static Transform* Level() { return Brightfold::GenerationManager::GetInstance()->GetSpawnedLevel()->transform(); }
};

struct GameOnEconomyLevel : GameOnTheEconomyLevel {
  Brightfold::SpendPlace* spend = nullptr;
  Brightfold::ConveyorConsumeSpentHelper* belt = nullptr;
  Brightfold::ProductionPlace* coins = nullptr;
  Brightfold::VehicleCharger* charger = nullptr;
  const void* vehicle = nullptr;
  int swaps = 0;  // vehicles charged and replaced

  GameOnEconomyLevel() : GameOnTheEconomyLevel("brightfold-bench-game", 0) {
    Transform* level = Level();
    // The charger stands on a plot: bought at once, it is created under the level's root.
    auto* plot = level->Find("ChargerPlot")->sceneObject()->Get<Brightfold::PurchasablePlace>();
    plot->Purchase(plot->GetLeftPriceAmount());
    engine->Step(kFrame);
    Transform* station = level->Find("vehicle_charger_station");
    spend = station->sceneObject()->Get<Brightfold::SpendPlace>();
    belt = station->sceneObject()->Get<Brightfold::ConveyorConsumeSpentHelper>();
    coins = station->Find("CoinPile")->sceneObject()->Get<Brightfold::ProductionPlace>();
    charger = station->sceneObject()->Get<Brightfold::VehicleCharger>();
  }
  // Keeps the conveyor fed (as a player unloading would) and empties the coin pile when it fills,
  // so vehicles keep cycling.
  void Feed() {
    if (spend->IsAvailable() && !spend->IsFull() && belt->GetNeededConsumeCount() > 0)
      spend->AddConsumable(Corvo::Pool::PoolsManager::RetrieveElement<Brightfold::BatteryConsumable>());
    if (coins->IsFull())
      while (coins->HasConsumables()) Corvo::Pool::PoolsManager::ReturnElement(coins->PopLastConsumable());
  }
  void Frame() {
    Feed();
    engine->Step(kFrame);
    if (charger->GetVehicle() != vehicle) {
      vehicle = charger->GetVehicle();
      ++swaps;
    }
  }
};

void BM_GameFrame_EconomyLevel(benchmark::State& state) {
  GameOnEconomyLevel game;
  // Warm-up: the producer fills its pile, several vehicles charge, pay and swap, pools grow.
  for (int i = 0; i < 60 * 40; ++i) game.Frame();
  std::uint64_t allocs = 0;
  const int swapsBefore = game.swaps;
  bench::TraceAllocations(bench::AllocationTraceRequested());
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    game.Frame();
    allocs += bench::AllocationCount() - before;
  }
  bench::TraceAllocations(false);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  // Vehicles charged per minute of play, to show the cycle keeps running while measured.
  state.counters["vehicles_per_min"] = benchmark::Counter(
      static_cast<double>(game.swaps - swapsBefore) * 3600.0 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GameFrame_EconomyLevel)->Unit(benchmark::kMicrosecond);

// The busiest frame of the richest level with the play bot playing: the last level (12) with every
// plot but the finish bought (its price is raised so that the level never ends), seven producers
// of three kinds, the battery pile, both chargers with their cars and vans and the Ferris wheel
// all running, and the bot collecting, unloading, picking up coins and steering round what it
// bumps into.
struct BotOnTheRichestLevel : GameOnTheEconomyLevel {
  // The bot's transcript, not looked at; it outlives the engine that writes to it.
  static std::ostream& Transcript() {
    static std::ostringstream lines;
    return lines;
  }

  // 1000 coins: every plot but the finish is bought in the first two minutes.
  BotOnTheRichestLevel()
      : GameOnTheEconomyLevel("brightfold-bench-bot", 1000, [](Engine& e) {
          app::StartPlayBot(e, Transcript(), {.levels = -1, .stuckSeconds = 1e9, .goalLines = false, .progressLines = false});
        }, 11) {
    Level()->Find("FinishPlot")->sceneObject()->Get<Brightfold::PurchasablePlace>()->price = 1000000000;
  }
};

void BM_GameFrame_BotOnTheRichestLevel(benchmark::State& state) {
  BotOnTheRichestLevel game;
  for (int i = 0; i < 60 * 120; ++i) game.engine->Step(kFrame);  // plots bought, pools grown, places running
  const int plotsLeft = static_cast<int>(Engine::Current().FindAll<Brightfold::PurchasablePlace>().size());
  const long long placesBefore = app::BotReport().purchases;
  const long long coinsBefore = app::BotReport().coinsEarned;
  std::uint64_t allocs = 0;
  bench::TraceAllocations(bench::AllocationTraceRequested());
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    game.engine->Step(kFrame);
    allocs += bench::AllocationCount() - before;
  }
  bench::TraceAllocations(false);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["plots_left"] = plotsLeft;  // the finish only
  state.counters["places_bought"] = static_cast<double>(placesBefore);
  // Coins the bot earned per minute of play while measured: the economy keeps running.
  state.counters["coins_per_min"] = benchmark::Counter(
      static_cast<double>(app::BotReport().coinsEarned - coinsBefore) * 3600.0 / static_cast<double>(state.iterations()));
}
// 10,000 frames of bot play (almost three minutes) per run.
BENCHMARK(BM_GameFrame_BotOnTheRichestLevel)->Unit(benchmark::kMicrosecond)->Iterations(10000);

}  // namespace
BENCHMARK_MAIN();
