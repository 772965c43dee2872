// The browser's side of the web platform: the canvas, the page's input events, Web Audio, and
// the game's files in the browser's storage. web_platform.cpp and web_speaker.cpp call the
// tavlo_web_* functions; the page reaches the files through Module.tavlo.
mergeInto(LibraryManager.library, {
  $TavloWeb__deps: ['$callUserCallback', '$PATH_FS'],
  $TavloWeb__postset: 'TavloWeb.install();',
  $TavloWeb: {
    Directory: '/tavlo',    // the game's working directory, kept in the browser's storage
    Assets: '/assets',      // the pictures packed with the page
    Amplitude: 0.18,        // of full scale: clearly heard, never loud
    AudioLead: 0.005,       // seconds between queueing a sound and its start
    AudioAhead: 0.1,        // seconds of a finished effect left to play while the program goes on

    events: [],             // [kind, a, b, c] input events the program has not taken yet
    wake: null,             // ends a wait for input when an event comes
    image: null,            // the canvas's ImageData
    audio: null,            // AudioContext, made at the first key or click
    oscillator: null,
    gain: null,
    audioEnd: 0,            // audio time at which the queued sound ends
    audioQueued: false,
    yieldChannel: null,     // a MessageChannel: a turn of the event loop without timer clamping
    yieldWake: null,
    changed: null,          // Set: names of the kept files written since the last store
    storing: false,
    storeAgain: false,
    storeQueued: false,
    watching: false,        // changes are noted once the stored files have been read back
    waiting: false,         // the program waits for input (not in a search or a sound)
    keepWanted: false,      // the game in progress is to be kept at the next wait
    SavedGameSize: 8614,    // bytes of a saved game's image

    install: function() {
      TavloWeb.changed = new Set();
      Module['tavlo'] = {
        'files': TavloWeb.listFiles,
        'readFile': (name) => FS.readFile(TavloWeb.Directory + '/' + name),
        'store': TavloWeb.store,
        'press': (code) => {  // an on-page key: the same code as the keyboard's
          TavloWeb.startAudio();
          TavloWeb.queue(1, code, 0, 0);
        },
        'addFile': TavloWeb.addFile,
        'keepGame': TavloWeb.keepGame,
        'forgetGame': TavloWeb.forgetGame,
      };
      addOnPreRun(TavloWeb.mountStorage);
      addOnPreMain(TavloWeb.prepareDirectory);
    },

    // --- The canvas and the input events ------------------------------------------------------

    canvas: function() { return Module['canvas']; },

    listen: function() {
      const canvas = TavloWeb.canvas();
      const logical = (e) => {
        const box = canvas.getBoundingClientRect();
        const at = (offset, size, pixels) =>
          Math.min(Math.max(Math.floor(offset * pixels / size), 0), pixels - 1);
        return [at(e.clientX - box.left, box.width, canvas.width),
                at(e.clientY - box.top, box.height, canvas.height)];
      };
      const buttonBit = (button) => button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0;
      canvas.addEventListener('pointerdown', (e) => {
        TavloWeb.startAudio();
        canvas.setPointerCapture(e.pointerId);  // the release comes here even outside
        canvas.focus();
        e.preventDefault();
        TavloWeb.queue(3, buttonBit(e.button), ...logical(e));
      });
      canvas.addEventListener('pointerup', (e) => {
        e.preventDefault();
        TavloWeb.queue(4, buttonBit(e.button), ...logical(e));
      });
      canvas.addEventListener('pointermove', (e) => TavloWeb.queue(2, ...logical(e), 0));
      canvas.addEventListener('contextmenu', (e) => e.preventDefault());
      window.addEventListener('keydown', (e) => {
        if (e.isComposing) return;
        const code = TavloWeb.keyCode(e);
        if (code === null) return;
        TavloWeb.startAudio();
        // Browser shortcuts (reload, tabs, zoom) keep working.
        if (!e.ctrlKey && !e.metaKey && !e.altKey) e.preventDefault();
        TavloWeb.queue(1, code, 0, 0);
      });
      // A page about to go away keeps the game in progress and stores what is still waiting.
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') TavloWeb.keepGame();
      });
      window.addEventListener('pagehide', TavloWeb.keepGame);
    },

    // The character code of a key as the program reads it, 0 for a key without one, null for a
    // key that makes none (a modifier on its own).
    keyCode: function(e) {
      switch (e.key) {
        case 'Escape': return 27;
        case 'Enter': return 13;
        case 'Backspace': return 8;
        case 'Tab': return 9;
        case 'Shift': case 'Control': case 'Alt': case 'AltGraph': case 'Meta': case 'OS':
        case 'CapsLock': case 'NumLock': case 'ScrollLock': case 'Dead': case 'Unidentified':
          return null;
      }
      const characters = [...e.key];
      if (characters.length !== 1) return 0;  // a named key: arrows, function keys...
      const c = e.key.codePointAt(0);
      if (e.ctrlKey && /^[a-z]$/i.test(e.key)) return e.key.toLowerCase().charCodeAt(0) - 96;
      return c < 128 ? c : 0;
    },

    queue: function(kind, a, b, c) {
      TavloWeb.events.push([kind, a, b, c]);
      if (TavloWeb.wake) {
        const wake = TavloWeb.wake;
        TavloWeb.wake = null;
        wake();
      }
    },

    // Ends the wait of `wakeUp` (an asynchronous import's) in a later turn of the event loop.
    yieldThen: function(wakeUp) {
      if (!TavloWeb.yieldChannel) {
        TavloWeb.yieldChannel = new MessageChannel();
        TavloWeb.yieldChannel.port1.onmessage = () => {
          const wake = TavloWeb.yieldWake;
          TavloWeb.yieldWake = null;
          if (wake) wake();
        };
      }
      TavloWeb.yieldWake = wakeUp;
      TavloWeb.yieldChannel.port2.postMessage(0);
    },

    // --- Sound ------------------------------------------------------------------------------

    // Audio may start only after the user's first key or click.
    startAudio: function() {
      if (!TavloWeb.audio) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        const audio = new Context();
        TavloWeb.oscillator = audio.createOscillator();
        TavloWeb.oscillator.type = 'square';
        TavloWeb.gain = audio.createGain();
        TavloWeb.gain.gain.value = 0;
        TavloWeb.oscillator.connect(TavloWeb.gain).connect(audio.destination);
        TavloWeb.oscillator.start();
        TavloWeb.audio = audio;
      }
      if (TavloWeb.audio.state === 'suspended') TavloWeb.audio.resume();
    },

    audioRunning: function() {
      return TavloWeb.audio !== null && TavloWeb.audio.state === 'running';
    },

    // --- Storage ----------------------------------------------------------------------------

    // The game's files live in memory in the directory and are stored, each under its name, in
    // the browser's IndexedDB. Tabs of the page share that storage, so a store never takes a
    // file away: mosse.txt grows by the lines this tab appended, a saved game whose number
    // another tab took first is stored under the next free number, and the cache and the game
    // in progress are simply replaced. Every store is announced to the other tabs, which take
    // the new saved games and the longer record into their own directory.
    Database: 'tavlo-files',
    Files: 'files',
    BadRetrySeconds: [1, 2, 5, 10, 30],
    database: null,         // the open IDBDatabase, once the stored files are read back
    channel: null,          // BroadcastChannel to the page's other tabs
    loaded: [],             // [name, entry] read back before the program starts
    recordSent: 0,          // bytes of the local mosse.txt that are in the stored one
    failures: 0,            // stores failed in a row
    pictures: '',           // a fingerprint of the packed pictures, kept with the cache

    // Whether a stored file is one the page keeps: the record, the saved games and the cache.
    // The pictures come with the page, the game in progress is kept apart (keepGame), and
    // temporary files stay local.
    kept: function(name) {
      return name === 'mosse.txt' || name === 'tavlo.dat' || /^save\.\d{3}$/.test(name);
    },

    // The game in progress lives in the page's localStorage rather than with the files: it is
    // written there at once, so a tab closed or reloaded right after a move still keeps it.
    KeptGame: 'tavlo-game',
    KeptGameFile: 'current.sav',

    openDatabase: function() {
      return new Promise((resolve, reject) => {
        const request = indexedDB.open(TavloWeb.Database, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(TavloWeb.Files);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    },

    // An entry as the page stores it: {data: Uint8Array}, the cache's with its pictures'
    // fingerprint. Anything else under a name (from an older page, damaged) is passed over.
    entryData: function(entry) {
      return entry && entry.data instanceof Uint8Array ? entry.data : null;
    },

    // Reads the stored files back before the program starts; a storage that cannot be opened
    // (a private window may refuse it) leaves the game to play without keeping anything.
    mountStorage: function() {
      FS.mkdir(TavloWeb.Directory);
      addRunDependency('tavlo-storage');
      const done = () => removeRunDependency('tavlo-storage');
      TavloWeb.openDatabase().then((database) => {
        TavloWeb.database = database;
        const read = database.transaction(TavloWeb.Files).objectStore(TavloWeb.Files).openCursor();
        read.onsuccess = () => {
          const cursor = read.result;
          if (!cursor) return TavloWeb.takeOldFiles(done);
          if (typeof cursor.key === 'string' && TavloWeb.kept(cursor.key)) {
            TavloWeb.loaded.push([cursor.key, cursor.value]);
          }
          cursor.continue();
        };
        read.onerror = (e) => {
          e.preventDefault();
          TavloWeb.storageTrouble(read.error);
          done();
        };
      }, (error) => {
        TavloWeb.storageTrouble(error);
        done();
      });
      const note = (path) => {
        if (!TavloWeb.watching) return;
        path = typeof path === 'string' ? PATH_FS.resolve(path) : FS.getPath(path);
        const name = path.slice(TavloWeb.Directory.length + 1);
        if (path.startsWith(TavloWeb.Directory + '/') && TavloWeb.kept(name)) {
          TavloWeb.changed.add(name);
          // A move played (or a game begun) is written to the record: the game in progress is
          // kept as soon as the program waits again, so that a closed tab loses nothing.
          if (name === 'mosse.txt') TavloWeb.keepWanted = true;
          if (!TavloWeb.storeQueued) {
            TavloWeb.storeQueued = true;
            setTimeout(TavloWeb.store, 0);
          }
        }
      };
      const wrap = (name, changes) => {
        const original = FS[name];
        FS[name] = function() {
          const result = original.apply(this, arguments);
          changes.apply(null, arguments);
          return result;
        };
      };
      wrap('open', (path, flags) => {
        if (typeof flags === 'string') flags = FS.modeStringToFlags(flags);
        if ((flags & 3) !== 0) note(path);  // opened to write
      });
      wrap('write', (stream) => { if (stream.path) note(stream.path); });
      wrap('truncate', (path) => note(path));
      wrap('rename', (from, to) => note(to));
    },

    // Files an earlier version of the page kept (Emscripten's IDBFS, in a database named after
    // the directory): the record and saved games the storage does not hold yet are taken in,
    // and stored with the others. An entry without a file's bytes is passed over.
    OldDatabase: '/tavlo',
    OldFiles: 'FILE_DATA',
    oldTaken: [],           // names taken from there, to be stored
    takeOldFiles: function(then) {
      const finish = (database) => {
        if (database) database.close();
        then();
      };
      if (!indexedDB.databases) return then();
      indexedDB.databases().then((list) => {
        if (!list.some((d) => d.name === TavloWeb.OldDatabase)) return then();
        const request = indexedDB.open(TavloWeb.OldDatabase);
        request.onerror = (e) => {
          e.preventDefault();
          then();
        };
        request.onsuccess = () => {
          const database = request.result;
          if (!database.objectStoreNames.contains(TavloWeb.OldFiles)) return finish(database);
          const have = new Set(TavloWeb.loaded.map((loaded) => loaded[0]));
          const prefix = TavloWeb.Directory + '/';
          const read = database.transaction(TavloWeb.OldFiles).objectStore(TavloWeb.OldFiles)
              .openCursor();
          read.onsuccess = () => {
            const cursor = read.result;
            if (!cursor) return finish(database);
            const path = String(cursor.key), name = path.slice(prefix.length);
            const contents = cursor.value && cursor.value.contents;
            if (path.startsWith(prefix) && name !== 'tavlo.dat' && TavloWeb.kept(name) &&
                !have.has(name) && contents instanceof Uint8Array) {
              TavloWeb.loaded.push([name, {data: contents}]);
              TavloWeb.oldTaken.push(name);
            }
            cursor.continue();
          };
          read.onerror = (e) => {
            e.preventDefault();
            finish(database);
          };
        };
      }, () => then());
    },

    // Writes a file of the directory without noting it as changed.
    putLocal: function(name, data) {
      const watching = TavloWeb.watching;
      TavloWeb.watching = false;
      try {
        FS.writeFile(TavloWeb.Directory + '/' + name, data);
      } finally {
        TavloWeb.watching = watching;
      }
    },

    readLocal: function(name) {
      try {
        return FS.readFile(TavloWeb.Directory + '/' + name);
      } catch (e) {
        return null;
      }
    },

    // A fingerprint (FNV-1a) of the packed pictures: the stored cache is used only with the
    // pictures it was made from.
    pictureFingerprint: function(names) {
      let hash = 0x811c9dc5;
      for (const name of names) {
        for (const b of FS.readFile(TavloWeb.Assets + '/' + name)) {
          hash = Math.imul(hash ^ b, 0x01000193) >>> 0;
        }
      }
      return names.length + ':' + hash.toString(16);
    },

    // The pictures go into the working directory as the game expects them, beside the stored
    // files; the cache comes only when it was made from the same pictures.
    prepareDirectory: function() {
      const pictures = FS.readdir(TavloWeb.Assets).filter((name) => name.endsWith('.bmp')).sort();
      TavloWeb.pictures = TavloWeb.pictureFingerprint(pictures);
      for (const name of pictures) {
        TavloWeb.putLocal(name, FS.readFile(TavloWeb.Assets + '/' + name));
      }
      // (No destructuring in loops: Emscripten's JavaScript optimiser mangles it.)
      for (const loaded of TavloWeb.loaded) {
        const name = loaded[0], entry = loaded[1];
        const data = TavloWeb.entryData(entry);
        if (!data) continue;
        if (name === 'tavlo.dat' && entry.pictures !== TavloWeb.pictures) continue;
        TavloWeb.putLocal(name, data);
        // (A record taken from the earlier page is not in the storage yet.)
        if (name === 'mosse.txt' && !TavloWeb.oldTaken.includes(name)) {
          TavloWeb.recordSent = data.length;
        }
      }
      TavloWeb.loaded = [];
      for (const name of TavloWeb.oldTaken) TavloWeb.changed.add(name);
      if (TavloWeb.oldTaken.length) setTimeout(TavloWeb.store, 0);
      const game = TavloWeb.keptGame();
      if (game) TavloWeb.putLocal(TavloWeb.KeptGameFile, game);
      TavloWeb.watching = true;
      FS.chdir(TavloWeb.Directory);
      TavloWeb.listen();
      if (typeof BroadcastChannel === 'function') {
        TavloWeb.channel = new BroadcastChannel(TavloWeb.Database);
        TavloWeb.channel.onmessage = (e) => TavloWeb.takeOthers(e.data);
      }
      if (Module['onFilesChanged']) Module['onFilesChanged']();
    },

    // The record and the saved games, as the page offers them.
    listFiles: function() {
      return FS.readdir(TavloWeb.Directory)
          .filter((name) => name === 'mosse.txt' || /^save\.\d{3}$/.test(name))
          .sort();
    },

    // The stored record followed by what this tab appended and has not stored yet.
    mergeRecord: function(stored) {
      const local = TavloWeb.readLocal('mosse.txt') || new Uint8Array(0);
      const unsent = local.subarray(Math.min(TavloWeb.recordSent, local.length));
      const merged = new Uint8Array(stored.length + unsent.length);
      merged.set(stored);
      merged.set(unsent, stored.length);
      return merged;
    },

    // Files another tab stored: its new saved games, and the record with its lines.
    takeOthers: function(names) {
      if (!TavloWeb.database || !Array.isArray(names)) return;
      const files = TavloWeb.database.transaction(TavloWeb.Files).objectStore(TavloWeb.Files);
      for (const name of names) {
        if (name !== 'mosse.txt' && !/^save\.\d{3}$/.test(name)) continue;
        const get = files.get(name);
        get.onsuccess = () => {
          const data = TavloWeb.entryData(get.result);
          if (!data) return;
          if (name === 'mosse.txt') {
            if (data.length < TavloWeb.recordSent) return;  // older than what this tab knows
            TavloWeb.putLocal(name, TavloWeb.mergeRecord(data));
            TavloWeb.recordSent = data.length;
          } else if (!TavloWeb.readLocal(name)) {
            TavloWeb.putLocal(name, data);
          }
          if (Module['onFilesChanged']) Module['onFilesChanged']();
        };
      }
    },

    // A store that fails shows on the page and is tried again a little later; a storage that
    // cannot be opened or read at all (a private window may refuse it) only shows.
    storageTrouble: function(error, retried) {
      const wait = TavloWeb.BadRetrySeconds[Math.min(TavloWeb.failures, TavloWeb.BadRetrySeconds.length - 1)];
      ++TavloWeb.failures;
      const what = error && error.message || error;
      const text = retried ?
          'Your files could not be stored (' + what + '): trying again in ' + wait + ' s.' :
          'This browser keeps no files for the page (' + what + '): download what you want to keep.';
      if (Module['onStorage']) Module['onStorage'](text);
      return wait;
    },

    // Stores the changed files, all in one transaction, so another tab's store comes wholly
    // before or after this one. A store that fails leaves them changed, to be tried again.
    store: function() {
      TavloWeb.storeQueued = false;
      if (TavloWeb.storing) {
        TavloWeb.storeAgain = true;
        return;
      }
      if (TavloWeb.changed.size === 0 || !TavloWeb.database) return;
      const names = [...TavloWeb.changed];
      TavloWeb.changed.clear();
      TavloWeb.storing = true;
      const batch = {
        stored: [],       // names as they were stored
        renamed: [],      // [local name, stored name, the stored game] for saves renumbered
        record: null,     // the stored mosse.txt
        recordLocal: 0,   // the local mosse.txt's length when it was merged
        error: null,
      };
      let transaction;
      try {
        transaction = TavloWeb.database.transaction(TavloWeb.Files, 'readwrite');
      } catch (error) {
        TavloWeb.stored(names, Object.assign(batch, {error: error}));
        return;
      }
      const files = transaction.objectStore(TavloWeb.Files);
      transaction.oncomplete = () => TavloWeb.stored(names, batch);
      transaction.onabort = () => {
        batch.error = batch.error || transaction.error || new Error('the store was cut short');
        TavloWeb.stored(names, batch);
      };
      for (const name of names) {
        const data = TavloWeb.readLocal(name);
        if (!data) continue;  // gone again: the program removed a cache it could not write
        const get = files.get(name);
        get.onsuccess = () => {
          try {
            TavloWeb.storeOne(files, batch, name, data, TavloWeb.entryData(get.result));
          } catch (error) {
            batch.error = error;
            transaction.abort();
          }
        };
      }
    },

    // Stores one file, `there` being what the storage holds under its name.
    storeOne: function(files, batch, name, data, there) {
      if (name === 'mosse.txt') {
        // The record as it is now: the program may have appended since the store began.
        batch.recordLocal = (TavloWeb.readLocal(name) || data).length;
        batch.record = TavloWeb.mergeRecord(there || new Uint8Array(0));
        files.put({data: batch.record}, name);
      } else if (/^save\./.test(name) && there && !TavloWeb.sameBytes(there, data)) {
        TavloWeb.putAsNewSave(files, batch, name, data, there);
        return;
      } else if (name === 'tavlo.dat') {
        files.put({data: data, pictures: TavloWeb.pictures}, name);
      } else {
        files.put({data: data}, name);
      }
      batch.stored.push(name);
    },

    // The end of a store: the directory takes what the storage now holds, and the other tabs
    // hear of it; or the failure shows and the files wait for the next try.
    stored: function(names, batch) {
      TavloWeb.storing = false;
      if (batch.error) {
        for (const name of names) TavloWeb.changed.add(name);
        setTimeout(TavloWeb.store, 1000 * TavloWeb.storageTrouble(batch.error, true));
        return;
      }
      if (batch.record) {
        // Lines the program appended while the store ran stay after the stored ones.
        const local = TavloWeb.readLocal('mosse.txt') || new Uint8Array(0);
        const later = local.subarray(Math.min(batch.recordLocal, local.length));
        const record = new Uint8Array(batch.record.length + later.length);
        record.set(batch.record);
        record.set(later, batch.record.length);
        TavloWeb.putLocal('mosse.txt', record);
        TavloWeb.recordSent = batch.record.length;
      }
      // The other tab's game keeps its number here too; this tab's moves to the new one.
      for (const save of batch.renamed) {
        TavloWeb.putLocal(save[1], TavloWeb.readLocal(save[0]));
        TavloWeb.putLocal(save[0], save[2]);
      }
      if (TavloWeb.failures > 0 && Module['onStorage']) Module['onStorage']('');
      TavloWeb.failures = 0;
      if (TavloWeb.channel && batch.stored.length) TavloWeb.channel.postMessage(batch.stored);
      if (Module['onFilesChanged']) Module['onFilesChanged']();
      if (TavloWeb.storeAgain || TavloWeb.changed.size > 0) {
        TavloWeb.storeAgain = false;
        TavloWeb.store();
      }
    },

    sameBytes: function(a, b) {
      return a.length === b.length && a.every((x, i) => x === b[i]);
    },

    // Stores a saved game under the first number after `name` that neither the storage nor
    // this tab holds yet.
    putAsNewSave: function(files, batch, name, data, theirs) {
      const taken = new Set(TavloWeb.listFiles());
      const keys = files.getAllKeys();
      keys.onsuccess = () => {
        for (const key of keys.result) taken.add(key);
        const first = Number(name.slice(5));
        for (let i = 1; i < 1000; ++i) {
          const candidate = 'save.' + String((first + i) % 1000).padStart(3, '0');
          if (taken.has(candidate)) continue;
          files.put({data: data}, candidate);
          batch.renamed.push([name, candidate, theirs]);
          batch.stored.push(candidate);
          return;
        }
      };
    },

    // A saved game from elsewhere (chosen or dropped on the page): kept under its own name
    // when that is a free save.NNN, else under the first free number. Answers whether it was
    // taken: only a file of a saved game's size is.
    addFile: function(name, data) {
      if (data.length !== TavloWeb.SavedGameSize) return false;
      const taken = new Set(TavloWeb.listFiles());
      let target = /^save\.\d{3}$/.test(name) && !taken.has(name) ? name : null;
      for (let i = 1; !target && i < 1000; ++i) {
        const candidate = 'save.' + String(i).padStart(3, '0');
        if (!taken.has(candidate)) target = candidate;
      }
      if (!target) return false;
      FS.writeFile(TavloWeb.Directory + '/' + target, data);  // noted, so stored
      if (Module['onFilesChanged']) Module['onFilesChanged']();
      return true;
    },

    // The game in progress, kept after each move and when the page is about to be hidden.
    // The program takes the request only while it waits for the user; during a search it is
    // kept at the next wait.
    keepGame: function() {
      if (TavloWeb.waiting) {
        TavloWeb.keepWanted = false;
        if (Module['_tavlo_web_keep_game']()) {
          const game = TavloWeb.readLocal(TavloWeb.KeptGameFile);
          if (game) TavloWeb.putKeptGame(String.fromCharCode.apply(null, game));
        }
      } else {
        TavloWeb.keepWanted = true;
      }
      TavloWeb.store();
    },

    // The kept game's bytes, or null.
    keptGame: function() {
      try {
        const text = localStorage.getItem(TavloWeb.KeptGame);
        if (text === null) return null;
        const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
        return bytes.length === TavloWeb.SavedGameSize ? bytes : null;
      } catch (e) {
        return null;  // no localStorage, or an entry that is not ours
      }
    },

    putKeptGame: function(binary) {
      try {
        if (binary === null) {
          localStorage.removeItem(TavloWeb.KeptGame);
        } else {
          localStorage.setItem(TavloWeb.KeptGame, btoa(binary));
        }
      } catch (error) {
        TavloWeb.storageTrouble(error, false);
      }
    },

    // After Escape the next visit starts a new game.
    forgetGame: function() {
      TavloWeb.keepWanted = false;
      TavloWeb.putKeptGame(null);
    },
  },

  tavlo_web_paint__deps: ['$TavloWeb'],
  tavlo_web_paint: function(rgba) {
    const canvas = TavloWeb.canvas();
    // Only ever painted whole from memory, so the canvas may as well live there: reading it
    // back (a test, a screenshot) then costs nothing.
    const context = canvas.getContext('2d', {willReadFrequently: true});
    if (!TavloWeb.image) TavloWeb.image = context.createImageData(canvas.width, canvas.height);
    TavloWeb.image.data.set(HEAPU8.subarray(rgba, rgba + TavloWeb.image.data.length));
    context.putImageData(TavloWeb.image, 0, 0);
    if (Module['onPaint']) Module['onPaint']();
  },

  tavlo_web_next_event__deps: ['$TavloWeb'],
  tavlo_web_next_event: function(event) {
    const e = TavloWeb.events.shift();
    if (!e) return 0;
    for (let i = 0; i < 4; ++i) HEAP32[(event >> 2) + i] = e[i];
    return e[0];
  },

  tavlo_web_wait__deps: ['$TavloWeb'],
  tavlo_web_wait: function(milliseconds) {
    return Asyncify.handleSleep((wakeUp) => {
      if (Module['onWait']) Module['onWait']();
      if (TavloWeb.events.length > 0) {
        wakeUp();
        return;
      }
      TavloWeb.waiting = true;
      if (TavloWeb.keepWanted) setTimeout(TavloWeb.keepGame, 0);
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        TavloWeb.wake = null;
        TavloWeb.waiting = false;
        callUserCallback(wakeUp);
      };
      TavloWeb.wake = finish;
      setTimeout(finish, milliseconds);
    });
  },

  tavlo_web_yield__deps: ['$TavloWeb'],
  tavlo_web_yield: function() {
    return Asyncify.handleSleep((wakeUp) => TavloWeb.yieldThen(() => callUserCallback(wakeUp)));
  },

  tavlo_web_show_pointer__deps: ['$TavloWeb'],
  tavlo_web_show_pointer: function(visible) {
    TavloWeb.canvas().style.cursor = visible ? 'default' : 'none';
  },

  tavlo_web_queue_tone__deps: ['$TavloWeb'],
  tavlo_web_queue_tone: function(hz, seconds) {
    if (!TavloWeb.audioRunning()) return;  // no sound before the user's first key or click
    const start = Math.max(TavloWeb.audioEnd, TavloWeb.audio.currentTime + TavloWeb.AudioLead);
    if (hz > 0) {
      TavloWeb.oscillator.frequency.setValueAtTime(hz, start);
      TavloWeb.gain.gain.setValueAtTime(TavloWeb.Amplitude, start);
    } else {
      TavloWeb.gain.gain.setValueAtTime(0, start);
    }
    TavloWeb.audioEnd = start + seconds;
    TavloWeb.audioQueued = true;
  },

  tavlo_web_wait_until_played__deps: ['$TavloWeb'],
  tavlo_web_wait_until_played: function() {
    return Asyncify.handleSleep((wakeUp) => {
      if (!TavloWeb.audioQueued || !TavloWeb.audioRunning()) {
        TavloWeb.audioQueued = false;
        wakeUp();
        return;
      }
      TavloWeb.audioQueued = false;
      const audio = TavloWeb.audio;
      TavloWeb.gain.gain.setValueAtTime(0, TavloWeb.audioEnd);
      // The audio clock plays what is queued whatever the program does: a short effect (a tick
      // before the engine thinks) goes on while the program does; a long one is waited for
      // until only its last moment is left, so the program never runs ahead of what is heard.
      const latency = (audio.baseLatency || 0) + (audio.outputLatency || 0);
      const left = (TavloWeb.audioEnd - audio.currentTime + latency - TavloWeb.AudioAhead) * 1000;
      if (left <= 0) {
        wakeUp();
        return;
      }
      setTimeout(() => callUserCallback(wakeUp), left);
    });
  },
});
