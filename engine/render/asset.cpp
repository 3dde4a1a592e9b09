/*
 * Turns a destroy request on an asset into a logged error and clears the pending flag.
 */
#include "engine/render/asset.h"

#include "engine/log/log.h"

namespace engine {

void Asset::DestroyNow() {
  Log::Error("Destroy is not available for assets; the owner of '" + name() + "' frees it", name());
  destroyPending_ = false;
}

}  // namespace engine
