// The page's query as a program's command line, checked the way the
// command line is: a program the suite does not have, or a parameter the
// program does not take, is refused with a message in the query's own
// words ("seed", not "--seed").
'use strict';

const Query = (() => {
  // What each parameter becomes on the command line.
  const OPTIONS = {
    seed: (value) => '--seed=' + value,
    passes: (value) => '--passes=' + value,
    time: (value) => '--time=' + value,
    frames: (value) => '--frames=' + value,
    flicker: () => '--flicker',
    keys: () => '--keys=/keys.txt',
    dump: () => '--dump=/dump.txt',
  };

  // The command line of a query, or the reason it is refused.
  // `program` is an entry of the page's list (its name and the parameters
  // it takes); `programs` is the whole list.
  function commandLine(programs, query) {
    const wanted = query.get('program');
    const program = programs.find((p) => p.name === wanted);
    if (!program) {
      const near = programs.find((p) => p.name === wanted.trim().toLowerCase());
      return {
        refused: 'There is no program "' + wanted + '" here' +
                 (near ? ' (the name is "' + near.name + '", in lower case)' : '') +
                 '. Choose one of the list.',
      };
    }
    const args = [];
    for (const [name, value] of query) {
      if (name === 'program') continue;
      if (!program.options.includes(name) || !OPTIONS[name]) {
        return {
          program,
          refused: program.name + ' does not take "' + name + '"' +
                   (program.options.length ? ' (it takes ' + program.options.join(', ') + ')'
                                           : '') + '.',
        };
      }
      if (query.getAll(name).length > 1) {
        return { program, refused: program.name + ': "' + name + '" is given twice.' };
      }
      args.push(OPTIONS[name](value));
    }
    return { program, args };
  }

  // A message of the program about its command line, in the query's words:
  // "tarnhollow: --seed: wants a number" becomes "tarnhollow: seed: wants a
  // number", and the page's own files are named by their parameters.
  function inQueryWords(text) {
    return text.replace(/--(seed|passes|time|frames|flicker|keys|dump)\b/g, '$1')
      .replace(/\/keys\.txt/g, 'keys').replace(/\/dump\.txt/g, 'dump');
  }

  return { commandLine, inQueryWords };
})();
