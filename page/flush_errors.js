// The page's flush (fsync) tells the game what went wrong: emscripten's own
// answers 0 even when the storage refused. A flush of the saves' folder is
// where a removal reaches the storage every tab shares (page/saves.js), and
// it answers ENOENT when another tab had taken the file first, as unlink
// does on a disk.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    return Asyncify.handleSleep(function(wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0);
        return;
      }
      mount.type.syncfs(mount, false, function(error) {
        if (!error) wakeUp(0);
        else wakeUp(error.gone ? {{{ cDefine('ENOENT') }}} : {{{ cDefine('EIO') }}});
      });
    });
  },
});
