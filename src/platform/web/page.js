// The page's side of the game (Emscripten's post-js, in the module's scope):
// animation frames, the console for the page's scripts, the store's copies to
// IndexedDB, fetch under bounds, links at a tap, and sound started at a tap.

// The console: Module.skorrin.run('pref get Coins') resolves with
// {ok, output} once the game ran the text between two frames.
Module.skorrin = {
  queue: [],
  pending: {},
  next: 1,
  run: function (text) {
    var self = this;
    return new Promise(function (resolve) {
      var id = self.next++;
      self.pending[id] = resolve;
      self.queue.push({id: id, text: String(text)});
    });
  },
  finish: function (id, ok, output) {
    var resolve = this.pending[id];
    delete this.pending[id];
    if (resolve) resolve({ok: ok, output: output});
  },
};

Module.skorrinPage = {
  wake: null,
  link: null,
  syncing: false,
  again: false,
  syncs: 0,
  frames: 0,
  menuReadyAt: 0,
  // Resumes the game at the next animation frame, or at once when the page
  // is hidden meanwhile (the game then pauses; hidden pages get no frames).
  waitFrame: function (wakeUp) {
    var page = this;
    var done = false;
    function go() {
      if (done) return;
      done = true;
      page.wake = null;
      page.frames++;
      wakeUp();
    }
    page.wake = go;
    requestAnimationFrame(go);
  },
  // One copy to IndexedDB at a time; a request during one makes one more.
  syncStore: function () {
    var page = this;
    if (page.syncing) {
      page.again = true;
      return;
    }
    page.syncing = true;
    FS.syncfs(false, function (error) {
      page.syncing = false;
      if (error) console.warn('skorrin: the progress could not be stored: ' + error);
      else page.syncs++;
      if (page.again) {
        page.again = false;
        page.syncStore();
      }
    });
  },
  openAtNextTap: function (address) { this.link = address; },
  menuReady: function () {
    if (this.menuReadyAt) return;
    this.menuReadyAt = performance.now();
    document.dispatchEvent(new Event('skorrin-menu-ready'));
  },
};

document.addEventListener('visibilitychange', function () {
  if (!document.hidden) return;
  Module.skorrinPage.syncStore();
  if (Module.skorrinPage.wake) Module.skorrinPage.wake();
});

// On a phone the first tap asks for the whole screen in landscape; browsers
// grant both only from a tap. Where the orientation cannot be locked (iOS,
// a desktop), the page shows "turn your phone" while it is held upright.
var skorrinAskedScreen = false;
function skorrinAskForScreen() {
  if (skorrinAskedScreen || !window.matchMedia('(pointer: coarse)').matches) return;
  skorrinAskedScreen = true;
  var root = document.documentElement;
  var full = root.requestFullscreen ? root.requestFullscreen({navigationUI: 'hide'}) :
             root.webkitRequestFullscreen ? Promise.resolve(root.webkitRequestFullscreen()) : Promise.reject();
  full.then(function () {
    if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
  }).catch(function () {});
}

// The screen stays on while the game runs (Wake Lock, secure pages only; a
// lock ends when the page is hidden and is taken again when it shows).
var skorrinWakeLock = null;
function skorrinKeepAwake() {
  if (!window.isSecureContext || !navigator.wakeLock || skorrinWakeLock || document.hidden) return;
  navigator.wakeLock.request('screen').then(function (lock) {
    skorrinWakeLock = lock;
    lock.addEventListener('release', function () { skorrinWakeLock = null; });
  }).catch(function () {});
}
document.addEventListener('visibilitychange', function () {
  if (!document.hidden && skorrinAskedScreen) skorrinKeepAwake();
});

// A tap (or click, or key) starts the sound, which browsers keep suspended
// until one, asks for the screen, and opens a link the game asked for.
function skorrinOnGesture() {
  skorrinAskForScreen();
  skorrinKeepAwake();
  if (typeof AL !== 'undefined' && AL.contexts) {
    for (var key in AL.contexts) {
      var context = AL.contexts[key];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    }
  }
  var link = Module.skorrinPage.link;
  if (link) {
    Module.skorrinPage.link = null;
    if (/^https?:\/\//i.test(link)) window.open(link, '_blank', 'noopener');
  }
}
['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
  window.addEventListener(type, skorrinOnGesture, true);
});

// Requests under the desktop's bounds: the whole request within totalMs, no
// stall below stallBytes a second for stallSeconds once the answer began, at
// most maxBytes of body, http and https only (the browser follows redirects
// itself, to http and https only).
Module.skorrinFetch = {
  next: 1,
  records: {},
  waiters: {},
  controllers: {},
  start: function (url, limits) {
    var self = this;
    var id = self.next++;
    var controller = new AbortController();
    var why = '';
    var timers = [];
    self.controllers[id] = controller;
    function stop(reason) {
      if (!why) why = reason;
      controller.abort();
    }
    function finish(status, error, body) {
      timers.forEach(function (timer) { clearTimeout(timer); clearInterval(timer); });
      delete self.controllers[id];
      if (self.records[id] === null) {  // cancelled
        delete self.records[id];
        return;
      }
      self.records[id] = status + '\n' + error + '\n' + body;
      var waiter = self.waiters[id];
      delete self.waiters[id];
      if (waiter) waiter();
    }
    timers.push(setTimeout(function () { stop('timed out after ' + limits.totalMs + ' ms'); }, limits.totalMs));
    fetch(url, {signal: controller.signal, redirect: 'follow', cache: 'no-store', credentials: 'omit'})
      .then(function (response) {
        if (!/^https?:/i.test(response.url || url)) {
          stop('not an http or https address');
          return finish(0, why, '');
        }
        var reader = response.body ? response.body.getReader() : null;
        var chunks = [];
        var size = 0;
        var window = 0;
        timers.push(setInterval(function () {
          if (window < limits.stallBytes * limits.stallSeconds) stop('stalled for ' + limits.stallSeconds + ' s');
          window = 0;
        }, limits.stallSeconds * 1000));
        function read() {
          if (!reader) return finish(response.status, '', '');
          return reader.read().then(function (part) {
            if (part.done) {
              var bytes = new Uint8Array(size);
              var at = 0;
              chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.length; });
              return finish(response.status, '', new TextDecoder().decode(bytes));
            }
            size += part.value.length;
            window += part.value.length;
            if (size > limits.maxBytes) {
              stop('body larger than ' + limits.maxBytes + ' bytes');
              return finish(response.status, why, '');
            }
            chunks.push(part.value);
            return read();
          });
        }
        return read();
      })
      .catch(function (error) { finish(0, why || ('could not fetch: ' + (error && error.message)), ''); });
    return id;
  },
  take: function (id) {
    var record = this.records[id];
    if (typeof record !== 'string') return 0;
    delete this.records[id];
    var size = lengthBytesUTF8(record) + 1;
    var text = _malloc(size);
    stringToUTF8(record, text, size);
    return text;
  },
  whenDone: function (id, callback) {
    if (typeof this.records[id] === 'string') setTimeout(callback, 0);
    else this.waiters[id] = callback;
  },
  cancel: function (id) {
    this.records[id] = null;
    var controller = this.controllers[id];
    if (controller) controller.abort();
    delete this.controllers[id];
  },
};
