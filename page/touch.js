// Keys on the screen for a touch device: the keys each program takes, as
// buttons under the picture, and a text field that raises the soft keyboard
// for typing a name. A button is pressed when the finger comes down and
// never takes the focus, so the soft keyboard stays up while it is used.
'use strict';

const Touch = (() => {
  const ARROWS = [['ArrowLeft', '←'], ['ArrowUp', '↑'], ['ArrowDown', '↓'], ['ArrowRight', '→']];
  // What each program's screens ask for.
  const PADS = {
    tarnhollow: {
      keys: [['Escape', 'Esc'], ...ARROWS, [' ', 'Space'], ['Enter', 'Enter'], ['F1', 'Keys']],
      // The map's commands, the buildings' and the fight's letters, Y and N.
      letters: 'ABCDGHLMNPQRSUY/',
      text: true,
    },
    effect: { keys: [['Break', 'Break'], ['F1', 'Keys']] },
    glarebloom: { keys: [[' ', 'Any key'], ['F1', 'Keys']] },
    winglow: { keys: [['Escape', 'Esc'], ['F1', 'Keys']] },
  };

  function wanted() {
    return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
           navigator.maxTouchPoints > 0;
  }

  // Builds the pad for `program` into `box`; `press(key)` hands a key to
  // the program ("Break" for the break).
  function show(box, program, press) {
    const pad = PADS[program.name] || PADS[program.module === 'effects' ? 'effect' : ''];
    if (!pad || !wanted()) return;
    const button = (key, label) => {
      const made = element('button', { type: 'button', textContent: label });
      made.dataset.key = key;
      made.setAttribute('aria-label', label === key ? label : label + ' (' + key + ')');
      made.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        press(key);
      });
      // A key or a switch used as the button's pointer presses it too.
      made.addEventListener('click', (e) => {
        if (e.detail === 0) press(key);
      });
      return made;
    };
    const rows = [element('div', { className: 'row' },
                          ...pad.keys.map(([key, label]) => button(key, label)))];
    if (pad.letters) {
      rows.push(element('div', { className: 'row letters' },
                        ...Array.from(pad.letters, (c) => button(c, c))));
    }
    if (pad.text) {
      const field = element('input', { id: 'type', type: 'text', autocomplete: 'off',
                                        spellcheck: false, placeholder: 'Type a name here' });
      field.setAttribute('autocapitalize', 'off');
      field.setAttribute('enterkeyhint', 'done');
      field.setAttribute('aria-label', 'Typed keys go to the game');
      // Whatever the soft keyboard types goes to the game as keys; the field
      // itself stays empty.
      field.addEventListener('beforeinput', (e) => {
        e.preventDefault();
        if (e.inputType === 'insertText' || e.inputType === 'insertReplacementText') {
          for (const c of e.data || '') press(c);
        } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
          press('Enter');
        } else if (e.inputType.startsWith('deleteContent')) {
          press('Backspace');
        }
      });
      field.addEventListener('input', () => {
        for (const c of field.value) press(c);
        field.value = '';
      });
      field.addEventListener('keydown', (e) => {
        if (['Enter', 'Backspace', 'Escape', 'ArrowLeft', 'ArrowRight', 'ArrowUp',
             'ArrowDown'].includes(e.key)) {
          e.preventDefault();
          press(e.key);
        }
      });
      rows.push(element('div', { className: 'row' }, field));
    }
    box.replaceChildren(...rows);
    box.hidden = false;
  }

  return { show };
})();
