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
    changed: null,          // Set: paths in the directory written or removed since the last store
    stamps: null,           // Map: the last modification time given to each changed path
    storing: false,
    storeAgain: false,
    storeQueued: false,
    watching: false,        // changes are noted once the stored files have been read back

    install: function() {
      TavloWeb.changed = new Set();
      TavloWeb.stamps = new Map();
      Module['tavlo'] = {
        'files': TavloWeb.listFiles,
        'readFile': (name) => FS.readFile(TavloWeb.Directory + '/' + name),
        'store': TavloWeb.store,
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
        return [Math.floor((e.clientX - box.left) * canvas.width / box.width),
                Math.floor((e.clientY - box.top) * canvas.height / box.height)];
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
      // A page about to go away stores what is still waiting.
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') TavloWeb.store();
      });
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

    // The directory in the browser's storage, read back before the program starts; every change
    // made to it through the file system is noted, to be stored when the program next yields.
    mountStorage: function() {
      FS.mkdir(TavloWeb.Directory);
      FS.mount(IDBFS, {}, TavloWeb.Directory);
      addRunDependency('tavlo-storage');
      FS.syncfs(true, (error) => {
        if (error) console.warn('Tavlo: the stored files could not be read back', error);
        removeRunDependency('tavlo-storage');
      });
      const note = (path) => {
        if (!TavloWeb.watching) return;
        path = typeof path === 'string' ? PATH_FS.resolve(path) : FS.getPath(path);
        if (path.startsWith(TavloWeb.Directory + '/')) {
          TavloWeb.changed.add(path);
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
      wrap('unlink', (path) => note(path));
      wrap('rename', (from, to) => { note(from); note(to); });
    },

    // The pictures go into the working directory as the game expects them; a changed picture
    // makes the game build its image cache again.
    prepareDirectory: function() {
      TavloWeb.watching = true;
      let pictureChanged = false;
      for (const name of FS.readdir(TavloWeb.Assets)) {
        if (!name.endsWith('.bmp')) continue;
        const packed = FS.readFile(TavloWeb.Assets + '/' + name);
        const target = TavloWeb.Directory + '/' + name;
        let same = false;
        try {
          const stored = FS.readFile(target);
          same = stored.length === packed.length && stored.every((b, i) => b === packed[i]);
        } catch (e) {
        }
        if (!same) {
          FS.writeFile(target, packed);
          pictureChanged = true;
        }
      }
      if (pictureChanged) {
        try { FS.unlink(TavloWeb.Directory + '/tavlo.dat'); } catch (e) {}
      }
      FS.chdir(TavloWeb.Directory);
      TavloWeb.listen();
      if (Module['onFilesChanged']) Module['onFilesChanged']();
    },

    // The record and the saved games, as the page offers them.
    listFiles: function() {
      return FS.readdir(TavloWeb.Directory)
          .filter((name) => name === 'mosse.txt' || /^save\.\d{3}$/.test(name))
          .sort();
    },

    // Writes the changed files to the browser's storage. Each gets a modification time later
    // than any it had, so that two writes within one millisecond are still told apart.
    store: function() {
      TavloWeb.storeQueued = false;
      if (TavloWeb.storing) {
        TavloWeb.storeAgain = true;
        return;
      }
      if (TavloWeb.changed.size === 0) return;
      for (const path of TavloWeb.changed) {
        let node;
        try { node = FS.lookupPath(path).node; } catch (e) { continue; }
        const time = Math.max(Date.now(), (TavloWeb.stamps.get(path) || 0) + 1, node.timestamp + 1);
        FS.utime(path, time, time);
        TavloWeb.stamps.set(path, time);
      }
      TavloWeb.changed.clear();
      TavloWeb.storing = true;
      FS.syncfs(false, (error) => {
        TavloWeb.storing = false;
        if (error) console.error('Tavlo: the files could not be stored', error);
        if (Module['onFilesChanged']) Module['onFilesChanged']();
        if (TavloWeb.storeAgain || TavloWeb.changed.size > 0) {
          TavloWeb.storeAgain = false;
          TavloWeb.store();
        }
      });
    },
  },

  tavlo_web_paint__deps: ['$TavloWeb'],
  tavlo_web_paint: function(rgba) {
    const canvas = TavloWeb.canvas();
    const context = canvas.getContext('2d');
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
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        TavloWeb.wake = null;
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
      const latency = (audio.baseLatency || 0) + (audio.outputLatency || 0);
      const left = (TavloWeb.audioEnd - audio.currentTime + latency) * 1000;
      setTimeout(() => callUserCallback(wakeUp), Math.max(0, left));
    });
  },
});
