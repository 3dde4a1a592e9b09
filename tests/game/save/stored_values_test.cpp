// Stored values a damaged or edited store gives the game: each is read safely, named in a
// message, and the game starts on a level it can play.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/economy/coins/coins_manager.h"
#include "game/level/levels_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace Brightfold;

class StoredValues : public game_test::GameFixture {
 protected:
  // Writes a row as another program would, with the store closed.
  void Row(const std::string& key, const std::string& kindAndValue) {
    engine::Prefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
    const std::string sql = "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES ('" + key + "', " + kindAndValue + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
    engine::Prefs::Open(StorePath().string());
  }
  static bool Logged(const std::string& part) {
    for (const auto& e : engine::Log::Entries())
      if (e.message.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(StoredValues, OutOfRangeAndNegativeCountersAreNamedAndTheGameStartsOnAPlayableLevel) {
  const struct {
    const char* what;
    const char* key;
    const char* kindAndValue;
    int coins;           // the balance the game plays with
    int level;           // LevelsManager::GetLevel()
    const char* logged;  // part of the message that names the value
  } cases[] = {
      {"a debt", "coins", "'int', -1000", 0, 1, "\"coins\" is -1000, below 0; it is reset to 0"},
      {"coins of 2 to the 62", "coins", "'int', 4611686018427387904", INT_MAX, 1, "\"coins\""},
      {"a level past the int range", "level", "'int', 2147483653", 0, LevelsManager::HighestLevelCounter + 1,
       "\"level\""},
      {"a level far past any play", "level", "'int', 5000000", 0, LevelsManager::HighestLevelCounter + 1,
       "\"level\" is 5000000, above 1000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EndRun();
    engine::Prefs::RemoveAll();
    Row(c.key, c.kindAndValue);
    StartRun();
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(CoinsManager::GetInstance()->GetCoinsCount(), c.coins);
    EXPECT_EQ(LevelsManager::GetLevel(), c.level);
    EXPECT_GE(LevelsManager::GetLevelIndex(), 0);
    StepSeconds(1.f);
    EXPECT_NE(SpawnedLevel(), nullptr);
  }
}

}  // namespace
