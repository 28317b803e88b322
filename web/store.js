// Linked in front of the game (--pre-js). The game's data folder (stored settings, leaderboards,
// the screenshot) is /data, kept in the browser's IndexedDB: read back before the game starts and
// written back after every save, so a tab closed right after a save loses nothing.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  ENV['QUORVEX_DATA_DIR'] = '/data';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('stored-progress');
  FS.syncfs(true, function (error) {
    if (error) console.error('Store: the stored progress cannot be read: ' + error);
    removeRunDependency('stored-progress');
  });
});

// One write-back at a time; saves made while one runs are taken by one more after it.
var storeWriting = false;
var storeAgain = false;
Module['persistStore'] = function () {
  if (storeWriting) {
    storeAgain = true;
    return;
  }
  storeWriting = true;
  FS.syncfs(false, function (error) {
    if (error) console.error('Store: the progress cannot be kept in the browser: ' + error);
    storeWriting = false;
    if (storeAgain) {
      storeAgain = false;
      Module['persistStore']();
    }
  });
};

// True when every save has been written back (the browser test waits for it before a reload).
Module['storeIdle'] = function () {
  return !storeWriting && !storeAgain;
};
