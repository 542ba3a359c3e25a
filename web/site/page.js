// The page's side of the palmtop (appended to the compiled program's script):
// the canvas and its text, the keys of the PC keyboard as the key notation of
// --keys, and the pauses in which the machine gives the browser the page back.
'use strict';

(function () {
  const canvas = document.getElementById('lcd');
  const screen = document.getElementById('screen');
  const screenText = document.getElementById('screen-text');
  const status = document.getElementById('status');
  const choice = document.getElementById('choice');
  const context = canvas.getContext('2d');

  // Browser keys that name the special keys of the notation.
  const namedKeys = {
    Enter: 'Enter', Escape: 'Esc', Tab: 'Tab', Backspace: 'BS', Delete: 'Del', Insert: 'Ins',
    ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down',
    Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn',
  };
  for (let n = 1; n <= 10; ++n) namedKeys['F' + n] = 'F' + n;

  let waker = null;  // ends the machine's pause early
  const pauseWatchers = [];  // told when the machine next pauses
  const wake = () => { if (waker) waker(); };

  // The picture at a whole multiple of its pixels: as large as the page allows, at least once.
  function fitCanvas() {
    if (!canvas.width) return;
    const ratio = window.devicePixelRatio || 1;
    const room = (document.documentElement.clientWidth - 80) * ratio;
    const scale = Math.max(1, Math.floor(room / canvas.width));
    canvas.style.width = (canvas.width * scale / ratio) + 'px';
    canvas.style.height = (canvas.height * scale / ratio) + 'px';
  }

  Module.page = {
    firstScreenMs: null,  // from navigation to the first screen drawn
    showScreen(rgb, width, height, text) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        fitCanvas();
      }
      const image = context.createImageData(width, height);
      for (let from = 0, to = 0; from < rgb.length; from += 3, to += 4) {
        image.data[to] = rgb[from];
        image.data[to + 1] = rgb[from + 1];
        image.data[to + 2] = rgb[from + 2];
        image.data[to + 3] = 255;
      }
      context.putImageData(image, 0, 0);
      screenText.textContent = text;
      if (this.firstScreenMs === null) this.firstScreenMs = performance.now();
    },
    showStatus(text) { status.textContent = text; },
    pause(milliseconds) {
      for (const watcher of pauseWatchers.splice(0)) watcher();
      return new Promise((resolve) => {
        let timer = 0;
        waker = () => {
          clearTimeout(timer);
          waker = null;
          resolve();
        };
        if (milliseconds >= 0) timer = setTimeout(waker, milliseconds);
      });
    },
    // Keys in the key notation; through the PC keymap when typed at the PC's keyboard.
    type(notation, throughPcKeymap) {
      const taken = Module.ccall('page_type', 'number', ['string', 'number'], [notation, throughPcKeymap ? 1 : 0]);
      wake();
      return taken !== 0;
    },
    // Resolves when the calculator next finds no key: it has taken every key typed so far.
    whenPaused() { return new Promise((resolve) => pauseWatchers.push(resolve)); },
    choose(edition, keyboardLayout) {
      Module.ccall('page_choose', 'number', ['string', 'number'], [edition, keyboardLayout]);
      wake();
    },
  };

  // A browser key event as the key notation, or null for keys the palmtop lacks.
  function notationOf(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    if (namedKeys[event.key]) return '{' + namedKeys[event.key] + '}';
    if ([...event.key].length !== 1) return null;
    return event.key === '{' ? '{{' : event.key;
  }

  screen.addEventListener('keydown', (event) => {
    if (event.ctrlKey && event.key === ']') {
      event.preventDefault();
      choice.querySelector('input:checked').focus();
      return;
    }
    const notation = notationOf(event);
    if (notation === null) return;
    event.preventDefault();
    Module.page.type(notation, true);
  });
  screen.addEventListener('pointerdown', () => screen.focus());

  choice.addEventListener('change', () => {
    const edition = choice.elements.edition.value;
    const keyboard = Number(choice.elements.keyboard.value);
    Module.page.choose(edition, keyboard);
  });
  window.addEventListener('resize', fitCanvas);
  Module.onAbort = (what) => { status.textContent = `The palmtop could not go on: ${what}`; };
})();
