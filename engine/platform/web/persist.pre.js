// Runs before main(): mounts the persistent folder on IndexedDB and reads it back, holding main()
// until it is there (see web_storage.h). Unreadable storage is reported and the game starts with
// an empty folder, as on a first visit.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('brightfold-persist');
  FS.syncfs(true, function (err) {
    if (err) console.error('Brightfold: the stored files could not be read (' + err + '); starting without them');
    removeRunDependency('brightfold-persist');
  });
});
