// A run you can share: the game records every key it takes (and its seed)
// as the command line's --record does; "Share" puts that recording,
// compressed, into a link's fragment. Opening the link starts the game with
// that seed and types the keys again, paced so that they can be watched,
// then hands the keyboard over.
'use strict';

const Share = (() => {
  const RECORDING = '/record.txt';
  // Between two replayed keys, as --key-delay would pace them.
  const PACE_MS = 120;

  const toBase64Url = (bytes) => btoa(String.fromCharCode(...bytes))
    .replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  const fromBase64Url = (text) => Uint8Array.from(
    atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));

  async function squeeze(text, how) {
    const stream = new Blob([text]).stream().pipeThrough(
      how === 'in' ? new CompressionStream('deflate-raw') : new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The link that replays the recording of a running module.
  async function link(module, programName) {
    const recording = module.FS.readFile(RECORDING, { encoding: 'utf8' });
    const packed = toBase64Url(await squeeze(recording, 'in'));
    return location.origin + location.pathname + '?program=' + programName + '#run=' + packed;
  }

  // The recording a link carries, or null.
  async function fromLink() {
    const found = /^#run=([A-Za-z0-9_-]+)$/.exec(location.hash);
    if (!found) return null;
    try {
      return new TextDecoder().decode(await squeeze(fromBase64Url(found[1]), 'out'));
    } catch (error) {
      return null;
    }
  }

  // A key script's names as the browser names the keys.
  const NAMES = { Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab',
                  Space: ' ', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
                  Right: 'ArrowRight', Home: 'Home', End: 'End', PageUp: 'PageUp',
                  PageDown: 'PageDown', Insert: 'Insert', Delete: 'Delete', F1: 'F1',
                  Break: 'Break' };

  // The recording's seed and its keys, by the browser's names; null for a
  // recording the page cannot replay.
  function parse(recording) {
    const keys = [];
    let seed = null;
    for (const token of recording.match(/\{\{|\{[^}]*\}|[^\r\n]/g) || []) {
      if (token === '{{') {
        keys.push('{');
      } else if (token.length > 1 && token[0] === '{') {
        const name = token.slice(1, -1);
        const given = /^Seed ([0-9.eE+-]+)$/.exec(name);
        if (given) seed = given[1];
        else if (NAMES[name]) keys.push(NAMES[name]);
        else return null;
      } else {
        keys.push(token);
      }
    }
    return { seed, keys };
  }

  return { RECORDING, PACE_MS, link, fromLink, parse };
})();
