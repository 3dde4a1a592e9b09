/*
 * Saves the page's files through FS.syncfs, one run at a time, with the run state kept on Module
 * between calls.
 */
#include "engine/platform/web/web_storage.h"

#include <emscripten.h>

#include "engine/prefs/prefs.h"

namespace {

EM_JS(void, brightfold_flush_storage, (), {
  var state = Module.brightfoldFlush || (Module.brightfoldFlush = { running: false, again: false, done: 0 });
  if (state.running) {
    state.again = true;
    return;
  }
  state.running = true;
  var run = function () {
    // Cleared before the sync starts: clearing it afterwards would lose a request made meanwhile.
    state.again = false;
    FS.syncfs(false, function (err) {
      if (err) console.error('Brightfold: saving to the browser storage failed (' + err + ')');
      else state.done++;
      if (state.again) run();
      else state.running = false;
    });
  };
  run();
});

}  // namespace

namespace engine::web {

void FlushStorage() { brightfold_flush_storage(); }

void FlushStorageAfterEachPrefsChange() {
  // There is one listener for all stores, so this replaces any set earlier.
  PrefsStore::SetChangeListener([](const std::string&) { FlushStorage(); });
}

}  // namespace engine::web
