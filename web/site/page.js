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
  const legendGroups = document.getElementById('legend-groups');
  let legendBeingBuilt = null;  // the groups until the last one is there
  const context = canvas.getContext('2d');

  // Browser keys that name the special keys of the notation.
  const namedKeys = {
    Enter: 'Enter', Escape: 'Esc', Tab: 'Tab', Backspace: 'BS', Delete: 'Del', Insert: 'Ins',
    ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down',
    Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn',
  };
  for (let n = 1; n <= 10; ++n) namedKeys['F' + n] = 'F' + n;

  const storageKey = (name) => `stakulus/${name}`;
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
    legendGroup(title) {
      legendBeingBuilt ??= document.createDocumentFragment();
      const group = document.createElement('div');
      group.className = 'legend-group';
      const heading = document.createElement('h3');
      heading.textContent = title;
      const keys = document.createElement('div');
      keys.className = 'legend-keys';
      group.append(heading, keys);
      legendBeingBuilt.append(group);
    },
    legendKey(label, notation, action) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.notation = notation;
      const key = document.createElement('kbd');
      key.textContent = label;
      button.append(key, action);
      legendBeingBuilt.lastChild.lastChild.append(button);
    },
    legendShown() {
      legendGroups.replaceChildren(legendBeingBuilt ?? '');
      legendBeingBuilt = null;
    },
    // The kept calculator in local storage, as base64 of its state file.
    fetchKept(name, path) {
      const text = localStorage.getItem(storageKey(name));
      if (text === null) return;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
    },
    storeKept(name, path) {
      if (!FS.analyzePath(path).exists) {
        localStorage.removeItem(storageKey(name));
        return 1;
      }
      const bytes = FS.readFile(path);
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      try {
        localStorage.setItem(storageKey(name), btoa(text));
        return 1;
      } catch {
        return 0;  // the storage is full or refused
      }
    },
    forgetKept(name) { localStorage.removeItem(storageKey(name)); },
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
  legendGroups.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    Module.page.type(button.dataset.notation, true);
    // A click goes back to typing at the screen; a key on the button (Enter, Space) stays there to press it again.
    if (event.detail > 0) screen.focus();
  });

  choice.addEventListener('change', () => {
    const edition = choice.elements.edition.value;
    const keyboard = Number(choice.elements.keyboard.value);
    Module.page.choose(edition, keyboard);
  });
  window.addEventListener('resize', fitCanvas);
  // The calculator is kept whenever the page may not come back: closed, reloaded, or hidden.
  const keep = () => { if (Module.calledRun) Module.ccall('page_keep', null, [], []); };
  window.addEventListener('pagehide', keep);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') keep(); });
  document.getElementById('start-fresh').addEventListener('click', () => {
    Module.ccall('page_start_fresh', null, [], []);
    wake();
    screen.focus();
  });
  Module.onAbort = (what) => { status.textContent = `The palmtop could not go on: ${what}`; };
})();
