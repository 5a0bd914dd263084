// The start list and the player: one page for the nine programs. Without a
// query it lists them; with ?program=NAME it plays that one on the canvas,
// with the query's parameters handed on as the command line would have them
// (query.js), and the game's saves kept in the browser (saves.js).
'use strict';

const EFFECT = {
  options: ['passes', 'keys', 'dump'],
  keys: 'Ctrl+C or Ctrl+Break stops it',
  bar: 'Ctrl+C or Ctrl+Break stops it · F1 keys',
};
const PROGRAMS = [
  { name: 'tarnhollow', module: 'tarnhollow', options: ['seed', 'keys', 'dump'], saves: true,
    line: 'A turn-based role-playing game of jumps and lairs on a 40 x 25 screen',
    keys: 'Arrows jump; S search, C cast, P potion, H hero, L load, / unstick, ' +
          'Esc save and quit; menus by their letters, Space to go on',
    bar: 'Arrows · S C P H L · Esc save · F1 keys' },
  { name: 'sodweave', module: 'effects', ...EFFECT,
    line: 'Sky and meadow bands on an 80 x 43 text screen' },
  { name: 'tidecell', module: 'effects', ...EFFECT,
    line: 'A banded seascape on an 80 x 43 text screen' },
  { name: 'cinderpit', module: 'effects', ...EFFECT,
    line: 'Drifting magma layers on an 80 x 25 text screen' },
  { name: 'dropvista', module: 'effects', ...EFFECT,
    line: 'Warm glow bands on an 80 x 50 text screen' },
  { name: 'emberchute', module: 'effects', ...EFFECT,
    line: 'Grey and gold glow bands on an 80 x 50 text screen' },
  { name: 'snowcells', module: 'effects', ...EFFECT,
    line: 'Grey shade snow on an 80 x 50 text screen' },
  { name: 'glarebloom', module: 'glarebloom',
    options: ['time', 'frames', 'flicker', 'keys', 'dump'],
    line: 'An animated lens flare in the 320 x 200, 256-colour mode',
    keys: 'Any key stops it', bar: 'Any key stops it · F1 keys' },
  { name: 'winglow', module: 'winglow', options: ['time', 'frames', 'flicker'],
    line: 'A lens flare swinging around the centre of a 320 x 240 picture',
    keys: 'Escape stops it', bar: 'Esc stops it · F1 keys' },
];

// Where the page is, for the tests: "list", "loading", "running", "ended".
function setState(state) {
  document.body.dataset.state = state;
}

function element(tag, properties, ...children) {
  const made = document.createElement(tag);
  Object.assign(made, properties);
  made.append(...children);
  return made;
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = element('script', { src });
    script.onload = resolve;
    script.onerror = () => reject(new Error('cannot load ' + src));
    document.head.append(script);
  });
}

// The list of saved games: each can be downloaded as NAME.sav, and a .sav
// file can be brought in (the game's own parser reads it first).
function showSaves(panel, focusAfter) {
  const list = panel.querySelector('ul');
  const said = panel.querySelector('.said');
  const say = (text) => { said.textContent = text; };
  const refresh = async () => {
    let names = [];
    try {
      names = await Saves.list();
    } catch (error) {
      say('The browser keeps no saved games here: ' + error.message);
    }
    list.replaceChildren(...names.map((file) => {
      const name = file.replace(/\.sav$/, '');
      const download = element('button', { type: 'button', textContent: 'Download' });
      download.onclick = async () => {
        const bytes = await Saves.read(file);
        if (!bytes) {
          say(name + ' is no longer here (a game loaded it).');
          refresh();
          return;
        }
        const link = element('a', { download: file,
          href: URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' })) });
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        if (focusAfter) focusAfter();
      };
      return element('li', {}, element('span', { className: 'save', textContent: name }), ' ',
                     download);
    }));
    if (names.length === 0) list.append(element('li', { textContent: 'No saved games yet.' }));
    panel.dataset.saves = names.join(' ');
  };
  const input = panel.querySelector('input[type=file]');
  const keep = async (file, bytes, replace) => {
    try {
      const name = await Saves.bringIn(file.name, bytes, replace);
      say(name.replace(/\.sav$/, '') + ' is here now: press L in the game and type its name.');
    } catch (error) {
      if (!error.exists) {
        say(error.message);
        return;
      }
      // Another game of that name: the player chooses.
      const yes = element('button', { type: 'button', textContent: 'Replace it' });
      const no = element('button', { type: 'button', textContent: 'Keep the one here' });
      yes.onclick = () => keep(file, bytes, true);
      no.onclick = () => say('Nothing was changed.');
      said.replaceChildren(error.message + ' ', yes, ' ', no);
      return;
    }
    refresh();
  };
  input.onchange = async () => {
    const file = input.files[0];
    input.value = '';
    if (file) keep(file, new Uint8Array(await file.arrayBuffer()), false);
  };
  panel.hidden = false;
  refresh();
  return refresh;
}

function showList(refused) {
  const list = document.getElementById('programs');
  for (const p of PROGRAMS) {
    const link = element('a', { href: '?program=' + p.name, textContent: p.name });
    list.append(element('li', {}, link,
                        element('div', { className: 'line', textContent: p.line }),
                        element('div', { className: 'keys', textContent: 'Keys: ' + p.keys })));
  }
  const why = document.getElementById('refused');
  if (refused) {
    why.textContent = refused;
    why.hidden = false;
    document.body.dataset.refused = refused;
  }
  document.getElementById('start').hidden = false;
  document.getElementById('start').append(document.getElementById('saves'));
  showSaves(document.getElementById('saves'));
  setState('list');
}

// The picture's size on the page: a whole number of screen pixels for each
// of the picture's pixels (as near the monitor's 4:3 as whole numbers
// come) whenever the room holds at least twice the picture; below that the
// largest 4:3 that fits, as the style sheet says.
function evenScale(width, height, roomWidth, roomHeight) {
  // The monitor shows any picture 4:3, so its pixels are this much taller
  // than wide.
  const tall = (3 * width) / (4 * height);
  let best = null;
  for (let across = Math.floor(roomWidth / width); across >= 2 && !best; --across) {
    for (const down of [Math.floor(across * tall), Math.ceil(across * tall)]) {
      if (down < 2 || down * height > roomHeight) continue;
      const off = Math.abs(Math.log((down / across) / tall));
      if (!best || off < best.off) best = { across, down, off };
    }
  }
  return best;
}

function fitPicture(canvas, screen) {
  const ratio = window.devicePixelRatio || 1;
  const fit = canvas.width && canvas.height
    ? evenScale(canvas.width, canvas.height, Math.floor(screen.clientWidth * ratio),
                Math.floor(screen.clientHeight * ratio))
    : null;
  if (fit) {
    canvas.style.width = (fit.across * canvas.width) / ratio + 'px';
    canvas.style.height = (fit.down * canvas.height) / ratio + 'px';
    canvas.style.aspectRatio = 'auto';
    canvas.dataset.scale = fit.across + 'x' + fit.down;
  } else {
    canvas.style.width = canvas.style.height = canvas.style.aspectRatio = '';
    canvas.dataset.scale = 'fit';
  }
}

// A key press of the page's own making (a pasted character, a key on the
// screen), handed to the program as a typed one would be.
function typeKey(module, key) {
  if (!module || !module.suiteKeyDown) return;
  module.suiteKeyDown({ key, ctrlKey: false, altKey: false, metaKey: false, shiftKey: false,
                        repeat: false, preventDefault() {} });
}

function play(program, args, query, shared) {
  document.getElementById('player').hidden = false;
  document.getElementById('name').textContent = program.name;
  document.getElementById('keys').textContent = program.bar;
  document.title = program.name;
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  const screen = document.getElementById('screen');
  document.getElementById('fullscreen').onclick = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else screen.requestFullscreen();
  };
  const keys = query.get('keys');
  let module = null;
  // A shared run's keys, typed again once the game has started.
  let replay = null;
  if (program.saves) {
    args.push('--record=' + Share.RECORDING);
    if (shared) {
      replay = Share.parse(shared);
      if (replay && replay.seed !== null) {
        args.splice(0, args.length, ...args.filter((a) => !a.startsWith('--seed=')),
                    '--seed=' + replay.seed);
      }
    }
  }

  // The picture's scale follows the room it has and the picture's size.
  const fit = () => fitPicture(canvas, screen);
  new ResizeObserver(fit).observe(screen);
  new MutationObserver(fit).observe(canvas, { attributes: true,
                                               attributeFilter: ['width', 'height'] });

  // The program keeps the keyboard whatever is clicked: the focus comes
  // back to the picture after a click anywhere but a text field, and a key
  // pressed while a link or a button has the focus goes to the program
  // (except Tab, which moves between them, and Enter or Space, which press
  // them).
  const typing = (target) => target.closest && target.closest('input, textarea, select');
  document.addEventListener('click', (e) => {
    if (typing(e.target) || document.getElementById('saves').contains(e.target) ||
        document.getElementById('touch').contains(e.target)) return;
    canvas.focus();
  });
  document.addEventListener('keydown', (e) => {
    if (e.target === canvas || typing(e.target) || !module || e.key === 'Tab') return;
    const control = e.target.closest && e.target.closest('a, button, summary');
    if (control && (e.key === 'Enter' || e.key === ' ')) return;
    canvas.focus();
    // A run that has ended starts again on the next key at the picture.
    if (document.body.dataset.state === 'running') module.suiteKeyDown(e);
  });
  // Pasted text is typed, a character at a time; a line end is Enter.
  document.addEventListener('paste', (e) => {
    if (typing(e.target) || !module || document.body.dataset.state !== 'running') return;
    e.preventDefault();
    const text = e.clipboardData ? e.clipboardData.getData('text') : '';
    for (const c of text.replace(/\r\n?/g, '\n')) typeKey(module, c === '\n' ? 'Enter' : c);
  });
  // Leaving a game being played asks first, as the browser asks for a form.
  window.addEventListener('beforeunload', (e) => {
    if (!program.saves || document.body.dataset.state !== 'running') return;
    e.preventDefault();
    e.returnValue = '';
  });

  // Share: a link that replays this run so far.
  if (program.saves) {
    const button = document.getElementById('share');
    button.hidden = false;
    button.onclick = async () => {
      if (!module || !module.FS) return;
      const link = await Share.link(module, program.name);
      document.body.dataset.shareLink = link;
      const field = element('input', { type: 'text', readOnly: true, value: link,
                                        id: 'share-link' });
      message.replaceChildren('A link that replays this run: ', field);
      field.select();
      if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
    };
  }
  // While a shared run is replayed the player's keys wait.
  let replaying = false;
  window.addEventListener('keydown', (e) => {
    if (!replaying || e.key === 'Tab' || /^F([2-9]|1[0-2])$/.test(e.key) || e.ctrlKey) return;
    e.preventDefault();
    e.stopImmediatePropagation();
  }, true);
  const replayKeys = async () => {
    replaying = true;
    document.body.dataset.replay = 'running';
    const total = replay.keys.length;
    for (let i = 0; i < total; ++i) {
      message.textContent = 'Replaying the shared run: key ' + (i + 1) + ' of ' + total;
      await new Promise((resolve) => setTimeout(resolve, Share.PACE_MS));
      // Each key once the game waits for it: one that came while it
      // computes would be dropped, as the game drops keys pressed then.
      while (document.body.dataset.state === 'running' && !module.suiteWaiting) {
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      if (document.body.dataset.state !== 'running') break;
      const key = replay.keys[i];
      if (key === 'Break') {
        module.suiteKeyDown({ key: 'c', ctrlKey: true, altKey: false, metaKey: false,
                              repeat: false, preventDefault() {} });
      } else {
        typeKey(module, key);
      }
    }
    replaying = false;
    document.body.dataset.replay = 'done';
    if (document.body.dataset.state === 'running') {
      message.textContent = 'The shared run is replayed: the keys are yours now.';
    }
  };

  // The game's list of saves, opened from the bar.
  const panel = document.getElementById('saves');
  if (program.saves) {
    const button = document.getElementById('saves-button');
    button.hidden = false;
    let refreshSaves = null;
    button.onclick = () => {
      if (!panel.hidden) {
        panel.hidden = true;
        canvas.focus();
        return;
      }
      if (refreshSaves) {
        panel.hidden = false;
        refreshSaves();
      } else {
        refreshSaves = showSaves(panel, () => canvas.focus());
      }
    };
  }

  // A run that has ended starts again on this.
  let again = null;
  Touch.show(document.getElementById('touch'), program, (key) => {
    if (again) {
      again();
    } else if (module && document.body.dataset.state === 'running') {
      if (key === 'Break') {
        module.suiteKeyDown({ key: 'c', ctrlKey: true, altKey: false, metaKey: false,
                              repeat: false, preventDefault() {} });
      } else {
        typeKey(module, key);
      }
    }
  });

  // The storage is read while the module loads; a later run reads it anew.
  let firstRead = program.saves ? Saves.readAll() : null;
  // Its failure is told when the folder is mounted.
  if (firstRead) firstRead.catch(() => {});
  let runs = 0;
  const start = () => {
    again = null;
    ++runs;
    message.textContent = '';
    setState('running');
    let over = false;
    // What the program said on standard error, to show when it failed.
    const said = [];
    const end = (text) => {
      if (over) return;
      over = true;
      message.textContent = text;
      setState('ended');
      // The last screen stays until a key or a click starts a fresh run.
      const onKey = (e) => {
        if (e.type === 'keydown' && ['Shift', 'Control', 'Alt', 'Meta', 'Tab'].includes(e.key)) {
          return;
        }
        e.preventDefault();
        again();
      };
      again = () => {
        canvas.removeEventListener('keydown', onKey);
        canvas.removeEventListener('mousedown', onKey);
        start();
      };
      canvas.addEventListener('keydown', onKey);
      canvas.addEventListener('mousedown', onKey);
      canvas.focus();
    };
    module = {
      canvas,
      arguments: args,
      thisProgram: program.name,
      preRun: [(module) => {
        if (keys !== null) module.FS.writeFile('/keys.txt', keys);
        if (program.saves) {
          Saves.mount(module, firstRead, keys !== null, (error) => {
            message.textContent = 'The browser did not keep a save: ' + error;
          });
        }
      }],
      // The time of the animation frame that showed the first picture,
      // for whoever measures the start.
      suitePainted: () => {
        if (!document.body.dataset.firstPicture) {
          document.body.dataset.firstPicture = String(performance.now());
        }
      },
      print: (text) => console.log(text),
      printErr: (text) => {
        said.push(text);
        console.warn(text);
      },
      onExit: (status) => {
        document.body.dataset.exitStatus = String(status);
        // A run refused before it started has no last screen.
        if (query.has('dump') && module.FS.analyzePath('/dump.txt').exists) {
          document.getElementById('dump').textContent =
              module.FS.readFile('/dump.txt', { encoding: 'utf8' });
        }
        // A refused query ("?seed=soon") says why, in the query's words,
        // and offers the list instead of the same refusal again.
        if (status === 2 && said.length > 0) {
          over = true;
          document.getElementById('player').hidden = true;
          showList(Query.inQueryWords(said[0]) + '.');
          return;
        }
        end('Press any key to start again');
      },
      onAbort: (what) => end('The program stopped (' + what + '). Press any key to start again'),
    };
    // The module compiled while the page parsed (index.html), instantiated
    // afresh for each run.
    const early = window.suiteEarly && window.suiteEarly.module === program.module
      ? window.suiteEarly : null;
    if (early) {
      module.instantiateWasm = (imports, receive) => {
        early.compiled.then(async (compiled) => {
          if (compiled) {
            receive(await WebAssembly.instantiate(compiled, imports), compiled);
          } else {
            const made = await WebAssembly.instantiateStreaming(
              fetch(program.module + '.wasm'), imports);
            receive(made.instance, made.module);
          }
        }).catch((error) => end('The program could not be loaded (' + error.message +
                                '). Press any key to start again'));
        return {};
      };
    }
    window.suiteModule = module;
    // The module's own promise ends with the program's exit status, which
    // is no failure: onExit has told the page already.
    const started = window['start_' + program.module](module);
    if (started && started.catch) started.catch(() => {});
    document.body.dataset.runs = String(runs);
    firstRead = null;
    // A shared run is replayed once, in the first run.
    if (replay && runs === 1) {
      if (replay.keys) {
        const wait = setInterval(() => {
          if (!module.suiteKeyDown) return;
          clearInterval(wait);
          replayKeys();
        }, 20);
      }
    }
  };
  setState('loading');
  const script = window.suiteEarly && window.suiteEarly.module === program.module
    ? window.suiteEarly.loaded.catch(() => loadScript(program.module + '.js'))
    : loadScript(program.module + '.js');
  script.then(start, (error) => {
    message.textContent = error.message;
    setState('ended');
  });
}

// A program that ends while it is resumed from a wait (a flare's turn to
// the browser, a key) unwinds with emscripten's ExitStatus through the
// wait's promise. Its status has reached onExit already: it is no error.
window.addEventListener('unhandledrejection', (e) => {
  if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
});

// The site kept for offline play (sw.js), once the page has started, so
// that it never slows the start.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    setTimeout(() => navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('the site is not kept for offline play: ' + error.message);
    }), 1000);
  });
}

const query = new URLSearchParams(location.search);
if (query.has('program')) {
  const asked = Query.commandLine(PROGRAMS, query);
  if (asked.refused) {
    showList(asked.refused);
  } else {
    Share.fromLink().then((shared) => play(asked.program, asked.args, query, shared));
  }
} else {
  showList();
}
