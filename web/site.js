// The start list and the player: one page for the nine programs. Without a
// query it lists them; with ?program=NAME it plays that one on the canvas,
// with the query's seed, keys (a key script's text), time, frames and
// passes handed on as the command line would have them (and dump, which
// keeps the last screen's dump in the page for whoever inspects it).
'use strict';

const EFFECT_KEYS = 'Ctrl+C or Ctrl+Break stops it';
const PROGRAMS = [
  { name: 'tarnhollow', module: 'tarnhollow', options: ['seed', 'dump'], saves: true,
    line: 'A turn-based role-playing game of jumps and lairs on a 40 x 25 screen',
    keys: 'Arrows jump; S search, C cast, P potion, H hero, L load, / unstick, ' +
          'Esc save and quit; menus by their letters, Space to go on' },
  { name: 'sodweave', module: 'effects', options: ['passes', 'dump'],
    line: 'Sky and meadow bands on an 80 x 43 text screen', keys: EFFECT_KEYS },
  { name: 'tidecell', module: 'effects', options: ['passes', 'dump'],
    line: 'A banded seascape on an 80 x 43 text screen', keys: EFFECT_KEYS },
  { name: 'cinderpit', module: 'effects', options: ['passes', 'dump'],
    line: 'Drifting magma layers on an 80 x 25 text screen', keys: EFFECT_KEYS },
  { name: 'dropvista', module: 'effects', options: ['passes', 'dump'],
    line: 'Warm glow bands on an 80 x 50 text screen', keys: EFFECT_KEYS },
  { name: 'emberchute', module: 'effects', options: ['passes', 'dump'],
    line: 'Grey and gold glow bands on an 80 x 50 text screen', keys: EFFECT_KEYS },
  { name: 'snowcells', module: 'effects', options: ['passes', 'dump'],
    line: 'Grey shade snow on an 80 x 50 text screen', keys: EFFECT_KEYS },
  { name: 'glarebloom', module: 'glarebloom', options: ['time', 'frames', 'flicker', 'dump'],
    line: 'An animated lens flare in the 320 x 200, 256-colour mode',
    keys: 'Any key stops it' },
  { name: 'winglow', module: 'winglow', options: ['time', 'frames', 'flicker'],
    line: 'A lens flare swinging around the centre of a 320 x 240 picture',
    keys: 'Escape stops it' },
];

// Where the page is, for the tests: "list", "loading", "running", "ended".
function setState(state) {
  document.body.dataset.state = state;
}

function showList() {
  const list = document.getElementById('programs');
  for (const p of PROGRAMS) {
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.href = '?program=' + p.name;
    link.textContent = p.name;
    const line = document.createElement('div');
    line.className = 'line';
    line.textContent = p.line;
    const keys = document.createElement('div');
    keys.className = 'keys';
    keys.textContent = 'Keys: ' + p.keys;
    item.append(link, line, keys);
    list.append(item);
  }
  document.getElementById('start').hidden = false;
  setState('list');
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error('cannot load ' + src));
    document.head.append(script);
  });
}

// The command line of the query: the options the program knows.
function commandLine(program, query) {
  const args = [];
  for (const option of program.options) {
    if (!query.has(option)) continue;
    const value = query.get(option);
    if (option === 'flicker') args.push('--flicker');
    else if (option === 'dump') args.push('--dump=/dump.txt');
    else args.push('--' + option + '=' + value);
  }
  if (query.has('keys')) args.push('--keys=/keys.txt');
  return args;
}

// The game's saves live in the browser's lasting storage (IndexedDB),
// mounted as the game's working folder; the game's own flush after a save
// and after a load writes it back.
function mountSaves(module) {
  module.FS.mkdir('/saves');
  module.FS.mount(module.IDBFS, {}, '/saves');
  module.FS.chdir('/saves');
  module.addRunDependency('saves');
  module.FS.syncfs(true, (error) => {
    if (error) console.warn('the saved games cannot be read: ' + error);
    module.removeRunDependency('saves');
  });
}

function play(program, query) {
  document.getElementById('player').hidden = false;
  document.getElementById('name').textContent = program.name;
  document.title = program.name;
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  const screen = document.getElementById('screen');
  document.getElementById('fullscreen').onclick = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else screen.requestFullscreen();
    canvas.focus();
  };
  const args = commandLine(program, query);
  const keys = query.get('keys');

  let runs = 0;
  const start = () => {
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
      const again = (e) => {
        if (e.type === 'keydown' && ['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) return;
        e.preventDefault();
        canvas.removeEventListener('keydown', again);
        canvas.removeEventListener('mousedown', again);
        start();
      };
      canvas.addEventListener('keydown', again);
      canvas.addEventListener('mousedown', again);
      canvas.focus();
    };
    const module = {
      canvas,
      arguments: args,
      thisProgram: program.name,
      preRun: [(module) => {
        if (keys !== null) module.FS.writeFile('/keys.txt', keys);
        if (program.saves) mountSaves(module);
      }],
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
        // A refused query ("?seed=soon") says why, in the program's words.
        const why = status !== 0 && said.length > 0 ? said[0] + '. ' : '';
        end(why + 'Press any key to start again');
      },
      onAbort: (what) => end('The program stopped (' + what + '). Press any key to start again'),
    };
    window.suiteModule = module;
    window['start_' + program.module](module);
    document.body.dataset.runs = String(runs);
  };
  setState('loading');
  loadScript(program.module + '.js').then(start, (error) => {
    message.textContent = error.message;
    setState('ended');
  });
}

const query = new URLSearchParams(location.search);
const wanted = query.get('program');
const program = PROGRAMS.find((p) => p.name === wanted);
if (program) {
  play(program, query);
} else {
  showList();
}
