// The game's saved games in the browser's lasting storage (IndexedDB), one
// record per file, so that tabs playing at the same time cannot lose each
// other's saves.
//
// The game works on an in-memory folder (/saves). Whenever the game flushes
// a file or the folder (after a save, after a load took a save away), the
// files this tab changed since it last looked go to the storage, each in a
// transaction of its own, and those it removed are deleted there; a file it
// did not touch is never written back, so a save another tab made stays.
// Before the game is handed a key, the folder is read again from the
// storage, so a load finds what the storage holds at that moment. The
// records keep the layout earlier versions of the page wrote (emscripten's
// IDBFS: database "/saves", store FILE_DATA, keyed by the file's path), so
// their saves are still there.
'use strict';

const Saves = (() => {
  const FOLDER = '/saves';
  const DB_NAME = '/saves';
  const DB_VERSION = 21;
  const STORE = 'FILE_DATA';
  // A regular file that its owner and everyone may read and write.
  const FILE_MODE = 0o100666;

  let opening = null;
  function database() {
    if (!opening) {
      opening = new Promise((resolve, reject) => {
        const request = indexedDB.open(DB_NAME, DB_VERSION);
        request.onupgradeneeded = () => {
          const db = request.result;
          const store = db.objectStoreNames.contains(STORE)
            ? request.transaction.objectStore(STORE) : db.createObjectStore(STORE);
          if (!store.indexNames.contains('timestamp')) {
            store.createIndex('timestamp', 'timestamp', { unique: false });
          }
        };
        request.onsuccess = () => {
          const db = request.result;
          // A newer page in another tab wants the database: let it have it.
          db.onversionchange = () => {
            db.close();
            opening = null;
          };
          resolve(db);
        };
        request.onerror = () => {
          opening = null;
          reject(request.error);
        };
      });
    }
    return opening;
  }

  // Runs `work` in one transaction; resolves with what it handed to `done`
  // once the transaction has committed.
  async function transact(mode, work) {
    const db = await database();
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(STORE, mode);
      let result;
      work(transaction.objectStore(STORE), (value) => { result = value; });
      transaction.oncomplete = () => resolve(result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error('the storage refused'));
    });
  }

  const key = (name) => FOLDER + '/' + name;

  // Every file of the folder as the storage holds it now: name -> bytes.
  function readAll() {
    return transact('readonly', (store, done) => {
      const files = new Map();
      const range = IDBKeyRange.bound(FOLDER + '/', FOLDER + '/\uffff');
      store.openCursor(range).onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor) {
          done(files);
          return;
        }
        const name = cursor.key.slice(FOLDER.length + 1);
        if (!name.includes('/') && cursor.value && cursor.value.contents) {
          files.set(name, new Uint8Array(cursor.value.contents));
        }
        cursor.continue();
      };
    });
  }

  function write(name, bytes) {
    return transact('readwrite', (store) => {
      store.put({ timestamp: new Date(), mode: FILE_MODE, contents: bytes }, key(name));
    });
  }

  const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

  // Deletes a file that a load of this tab took, if the storage still holds
  // what this tab read: resolves with whether it did. Another tab that
  // loaded the same save at the same moment, or saved over it since, finds
  // the storage changed, so a save is resumed once and never lost.
  function take(name, bytes) {
    return transact('readwrite', (store, done) => {
      const request = store.get(key(name));
      request.onsuccess = () => {
        const record = request.result;
        const held = record && record.contents ? new Uint8Array(record.contents) : null;
        if (held && sameBytes(held, bytes)) {
          store.delete(key(name));
          done(true);
        } else {
          done(false);
        }
      };
    });
  }

  // The saved games (NAME.sav), by name.
  async function list() {
    const files = await readAll();
    return Array.from(files.keys()).filter((name) => /^[a-z0-9]{1,8}\.sav$/.test(name)).sort();
  }

  async function read(name) {
    return (await readAll()).get(name) || null;
  }

  // Mounts the folder on a module about to run and makes it its working
  // folder, filled from `stored` (a readAll the page started earlier) or
  // from the storage now (before the game starts if `waitForFolder`);
  // `failed` hears of a file the storage would not take.
  function mount(module, stored, waitForFolder, failed) {
    const FS = module.FS;
    const MEMFS = FS.filesystems.MEMFS;
    // What this tab last read from or wrote to the storage: name -> the
    // file's node and its time then. A node or time that differs now is a
    // file this tab changed.
    const known = new Map();

    const localFiles = () => {
      const files = new Map();
      for (const name of FS.readdir(FOLDER)) {
        // The game's own temporaries (".NAME.sav.PID.N.tmp") are renamed
        // into place before the folder is flushed; they never need keeping.
        if (name.startsWith('.')) continue;
        const node = FS.lookupPath(key(name)).node;
        if (FS.isFile(node.mode)) files.set(name, node);
      }
      return files;
    };

    const remember = (name, bytes) => {
      const node = FS.lookupPath(key(name)).node;
      known.set(name, { node, time: node.timestamp, bytes });
    };

    // The folder becomes what the storage holds.
    const refresh = async (early) => {
      const stored = await (early || readAll());
      for (const name of localFiles().keys()) {
        if (!stored.has(name)) FS.unlink(key(name));
      }
      known.clear();
      for (const [name, bytes] of stored) {
        FS.writeFile(key(name), bytes);
        remember(name, bytes);
      }
    };

    // The files this tab changed go to the storage, one by one. Resolves
    // with whether every file this tab removed was still there to take.
    const persist = async () => {
      const local = localFiles();
      for (const [name, node] of local) {
        const seen = known.get(name);
        if (seen && seen.node === node && seen.time === node.timestamp) continue;
        const bytes = FS.readFile(key(name));
        await write(name, bytes);
        known.set(name, { node, time: node.timestamp, bytes });
      }
      let tookAll = true;
      for (const [name, seen] of Array.from(known)) {
        if (local.has(name)) continue;
        if (!(await take(name, seen.bytes))) tookAll = false;
        known.delete(name);
      }
      return tookAll;
    };

    // What the game's flush (fsync) hears: nothing when all went well; an
    // error marked `gone` when a file it removed had gone from the storage
    // already (page/flush_errors.js makes that ENOENT, and the game counts
    // the file as taken by someone else); the failure otherwise.
    const flushed = async (populate) => {
      if (populate) {
        await refresh();
        return null;
      }
      if (await persist()) return null;
      const gone = new Error('another tab took the file first');
      gone.gone = true;
      return gone;
    };

    const type = Object.assign({}, MEMFS, {
      syncfs: (mount, populate, callback) => {
        flushed(populate).then(callback, (error) => {
          failed(error);
          callback(error);
        });
      },
    });
    FS.mkdir(FOLDER);
    FS.mount(type, {}, FOLDER);
    FS.chdir(FOLDER);
    const filled = refresh(stored).catch(failed);
    // The game looks at its folder only for a key, and each key the page
    // hands it waits for the folder (below): the game starts while the
    // folder is filled. A key script's keys do not wait, so with one the
    // game starts once it is filled.
    if (waitForFolder) {
      module.addRunDependency('saves');
      filled.then(() => module.removeRunDependency('saves'));
    }
    // The page's keyboard asks for this before each key reaches the game.
    module.suiteBeforeInput = () => filled.then(refresh).catch(failed);
  }

  // The game's own checks, from an instance of its module that never runs
  // the game: the file name a typed name is saved as, and what is wrong
  // with a file ("" for a file the game loads).
  let checker = null;
  function check() {
    if (!checker) {
      checker = loadScript('tarnhollow.js').then(() => new Promise((resolve, reject) => {
        window.start_tarnhollow({ noInitialRun: true, print: () => {}, printErr: () => {} })
          .then(resolve, reject);
      }));
      checker.catch(() => { checker = null; });
    }
    return checker.then((module) => {
      const ask = (bytes, fn) => {
        const at = module._suite_save_buffer(bytes.length);
        module.HEAPU8.set(bytes, at);
        return module.UTF8ToString(fn());
      };
      return {
        fileName: (typed) => ask(new TextEncoder().encode(typed), module._suite_save_file_name),
        problem: (bytes) => ask(bytes, module._suite_save_problem),
      };
    });
  }

  // Stores a file the player brought in, under the name it was given
  // ("hero.sav", "HERO.SAV", "hero"), once the game's own parser has read it
  // whole. Resolves with the name it is stored as; rejects, storing
  // nothing, with a message for the player.
  async function bringIn(fileName, bytes, replace) {
    const game = await check();
    const typed = fileName.replace(/\.sav$/i, '');
    const name = game.fileName(typed);
    if (!name) {
      throw new Error('"' + fileName + '" cannot be a saved game\'s name: the game takes 1 to 8 ' +
                      'letters and digits (and .sav). Rename the file and bring it in again.');
    }
    const problem = game.problem(bytes);
    if (problem) {
      throw new Error(fileName + ' is not a saved game the game can load (' + problem +
                      '). Nothing was stored.');
    }
    if (!replace && (await read(name)) !== null) {
      const error = new Error('A saved game ' + name + ' is here already.');
      error.exists = name;
      throw error;
    }
    await write(name, bytes);
    return name;
  }

  return { list, read, readAll, mount, bringIn };
})();
