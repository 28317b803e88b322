// The page around the game: checks that the browser can run it, downloads the game with a real
// progress bar, starts it on the canvas and gives it what a phone would: the back gesture as the
// back key, fullscreen and sound from the first tap.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  const message = document.getElementById('message');

  function showMessage(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  // The smallest module that makes a tail call: (func $f return_call $f).
  const tailCallModule = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic, version
    0x01, 0x04, 0x01, 0x60, 0x00, 0x00, // one type: () -> ()
    0x03, 0x02, 0x01, 0x00, // one function of that type
    0x0a, 0x06, 0x01, 0x04, 0x00, 0x12, 0x00, 0x0b, // its body: return_call 0
  ]);
  function canRunTheGame() {
    try {
      return typeof WebAssembly === 'object' && WebAssembly.validate(tailCallModule);
    } catch (e) {
      return false;
    }
  }
  if (!canRunTheGame()) {
    showMessage('This browser cannot run Quorvex: it lacks WebAssembly tail calls. ' +
      'Chrome or Edge 112, Firefox 121 or Safari 18.2 and later can.');
    return;
  }

  // The few choices the address may make: ?autoplay lets the built-in pilot fly the ship in battle,
  // ?scene=NAME starts on that scene. Nothing else of the address reaches the game.
  const query = new URLSearchParams(location.search);
  const args = [];
  if (query.has('autoplay') && query.get('autoplay') !== '0') args.push('--autoplay');
  const scene = query.get('scene');
  if (scene && /^[A-Za-z0-9_]{1,40}$/.test(scene)) args.push('--scene', scene);

  // The two large files are fetched here, so the bar shows their bytes as they arrive; the game
  // then takes them from memory instead of fetching them again.
  const files = ['quorvex.wasm', 'quorvex.data'];
  const received = {};
  const expected = {};
  function showProgress() {
    let got = 0;
    let total = 0;
    for (const name of files) {
      got += received[name] || 0;
      total += expected[name] || 0;
    }
    if (total > 0) progress.style.width = Math.min(100, (100 * got) / total).toFixed(1) + '%';
    status.textContent = 'Loading… ' + (got / 1048576).toFixed(1) + (total > 0 ? ' of ' + (total / 1048576).toFixed(1) : '') + ' MB';
  }
  async function download(name) {
    const reply = await fetch(name);
    if (!reply.ok) throw new Error(name + ': HTTP status ' + reply.status);
    // Only an unencoded reply's length counts its bytes as they arrive.
    const length = Number(reply.headers.get('Content-Length'));
    if (length > 0 && !reply.headers.get('Content-Encoding')) expected[name] = length;
    const reader = reply.body.getReader();
    const parts = [];
    received[name] = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      received[name] += value.length;
      showProgress();
    }
    const whole = new Uint8Array(received[name]);
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    expected[name] = received[name];
    showProgress();
    return whole.buffer;
  }

  function start(wasm, data) {
    window.Module = {
      canvas: canvas,
      arguments: args,
      wasmBinary: wasm,
      getPreloadedPackage: function () { return data; },
      onRuntimeInitialized: function () {
        loading.hidden = true;
        canvas.focus();
      },
      onAbort: function (what) {
        showMessage('Quorvex stopped with an error (' + what + '). Reload the page to play again.');
      },
    };
    const script = document.createElement('script');
    script.src = 'quorvex.js';
    script.onerror = function () { showMessage('The game could not be loaded (quorvex.js). Reload the page to try again.'); };
    document.body.appendChild(script);
  }

  Promise.all(files.map(download)).then(function (buffers) {
    start(buffers[0], buffers[1]);
  }, function (error) {
    showMessage('The game could not be downloaded: ' + error.message + '. Reload the page to try again.');
  });

  // The back key: Escape on a keyboard (the game reads it itself), the browser's back button or a
  // phone's back gesture. The page keeps one history entry of its own above itself; going back
  // takes it and presses the game's back key, and the entry is put back. Browsers skip entries
  // made before the player touched the page, so it is made on the first tap.
  function pressBackKey() {
    const key = { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true };
    window.dispatchEvent(new KeyboardEvent('keydown', key));
    // Let a frame see the key held before it is let go.
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { window.dispatchEvent(new KeyboardEvent('keyup', key)); });
    });
  }
  window.addEventListener('popstate', function () {
    pressBackKey();
    history.pushState({ game: true }, '');
  });

  // The first tap: the back entry, and fullscreen on touch screens where the browser allows it
  // (a mouse player keeps the window as it is). Sound starts on the same tap: the game's audio
  // waits for the first gesture, as browsers ask.
  let tapped = false;
  document.addEventListener('pointerdown', function (e) {
    if (tapped) return;
    tapped = true;
    history.pushState({ game: true }, '');
    const stage = document.getElementById('stage');
    if (e.pointerType === 'touch' && document.fullscreenEnabled && !document.fullscreenElement) {
      stage.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
    }
  }, true);
})();
