#pragma once
// The game's content types, registered once per benchmark program, and its content loaded.
#include <stdexcept>

#include "core/bootstrap/core_content.h"
#include "engine/content/content.h"
#include "game/game_content.h"

namespace bench {

inline void LoadGameContent() {
  static bool registered = false;
  if (!registered) {
    Corvo::RegisterCoreContent();
    Brightfold::RegisterGameContent();
    registered = true;
  }
  if (!engine::Content::IsLoaded() && !engine::Content::Load(BRIGHTFOLD_CONTENT_DIR))
    throw std::runtime_error("content did not load");
}

}  // namespace bench
