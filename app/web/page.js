// The page's side of the game, run before main (emscripten's --pre-js):
// - the saved data: the browser's persistent storage (IndexedDB through IDBFS) mounted at /data and read
//   back before main starts, and written back after every save (Module.bulwarkPersist, called where the
//   desktop flushes the folder after a save);
// - the sound: browsers keep Web Audio suspended until the page is touched, clicked or typed on.

(function () {
  var dataFolder = '/data';
  // A storage that could not be read is never written: a failed read must not become an empty save.
  var storageReadable = false;
  var writing = false;
  var writeAgain = false;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(dataFolder);
    FS.mount(IDBFS, {}, dataFolder);
    addRunDependency('bulwark-saved-data');
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('bulwark: the saved data cannot be read from the browser storage (' + err +
                     '); this visit plays from new progress and keeps nothing');
      } else {
        storageReadable = true;
      }
      removeRunDependency('bulwark-saved-data');
    });
  });

  Module.bulwarkPersist = function () {
    if (!storageReadable) {
      return;
    }
    if (writing) {
      writeAgain = true;  // one write at a time; the next one takes every change since
      return;
    }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) {
        console.warn('bulwark: the saved data cannot be written to the browser storage (' + err + ')');
      } else {
        console.log('bulwark: saved data stored');
      }
      if (writeAgain) {
        writeAgain = false;
        Module.bulwarkPersist();
      }
    });
  };

  function resumeSound() {
    if (typeof AL === 'undefined' || !AL.contexts) {
      return;
    }
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') {
        context.audioCtx.resume();
      }
    }
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (name) {
    window.addEventListener(name, resumeSound, {capture: true, passive: true});
  });
})();
