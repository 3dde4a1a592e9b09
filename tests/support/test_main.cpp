// Test entry point: the engine log stays quiet unless BRIGHTFOLD_LOG_ECHO is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log/log.h"

int main(int argc, char** argv) {
  engine::Log::SetEcho(std::getenv("BRIGHTFOLD_LOG_ECHO") != nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
