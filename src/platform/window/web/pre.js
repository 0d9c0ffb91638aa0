// The page's side of the browser build, run before the game starts.
//   1 the command line, from a few settings of the page's address
//   2 the data directory in IndexedDB: read before main(), written back after every
//     committed write (the game calls Module.atelierPersist)
//   3 audio that starts on the first tap or key (browsers create it suspended)
//   4 load status and a stopped game shown on the page
(function () {
  'use strict';
  var DATA_DIR = '/data';

  // --- 1 command line: ?scene=NAME&seed=N, ?autoplay=N, and ?shot=FRAME writes a screenshot of that
  // frame into the page's memory (/tmp/atelier-shot.png) and stops, like --screenshot.
  var query = new URLSearchParams(window.location.search);
  var args = ['--data-dir', DATA_DIR];
  ['scene', 'seed'].forEach(function (name) {
    var value = query.get(name);
    if (value) args.push('--' + name, value);
  });
  // ?autoplay=N: the bot plays N levels (its verdict goes to the console, then it stops).
  if (query.get('autoplay')) {
    args.push('--autoplay', '--levels', query.get('autoplay'));
  }
  // ?fast=N: N game steps of 1/60 s per animation frame, one of them drawn.
  if (query.get('fast')) args.push('--steps-per-draw', query.get('fast'));
  if (query.get('shot')) {
    args.push('--screenshot', '/tmp/atelier-shot.png', '--at-frame', query.get('shot'));
  }
  Module['arguments'] = args;
  Module['canvas'] = document.getElementById('canvas');

  // --- 2 data directory. A write-back asked for while one runs follows it, so the last
  // write always lands. When the stored copy could not be read, nothing is written back:
  // an empty directory must not replace a player's progress.
  var readOk = false;
  var syncing = false;
  var again = false;
  var waiting = [];

  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    FS.mkdir(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    addRunDependency('atelier-data');
    FS.syncfs(true, function (err) {
      if (err) {
        console.error('data: cannot read the saved game from IndexedDB (' + err +
                      '); this visit keeps nothing');
      } else {
        readOk = true;
      }
      removeRunDependency('atelier-data');
    });
  }]);

  function settle() {
    var done = waiting;
    waiting = [];
    done.forEach(function (resolve) { resolve(); });
  }

  Module['atelierPersistCount'] = 0;  // write-backs done, for tests
  Module['atelierPersist'] = function () {
    if (!readOk) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('data: cannot save to IndexedDB: ' + err);
      else Module['atelierPersistCount']++;
      if (again) {
        again = false;
        Module['atelierPersist']();
      } else {
        settle();
      }
    });
  };

  // Resolves once everything written so far is in IndexedDB.
  Module['atelierSaved'] = function () {
    return new Promise(function (resolve) {
      if (syncing) waiting.push(resolve);
      else resolve();
    });
  };

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module['calledRun']) Module['atelierPersist']();
  });

  // --- 3 audio. SDL's own resume listens for touchstart, which a phone does not count
  // as a tap; these are the events that may start audio.
  function resumeAudio() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (!ctx) return;
    if (ctx.state === 'suspended') ctx.resume();
    if (ctx.state === 'running') {
      ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
        document.removeEventListener(type, resumeAudio, true);
      });
    }
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });

  // --- 4 status
  var status = document.getElementById('status');
  Module['setStatus'] = function (text) {
    if (!status) return;
    status.textContent = text;
    status.hidden = !text;
  };
  Module['onAbort'] = function (what) {
    Module['setStatus']('The game stopped: ' + what);
  };
})();
