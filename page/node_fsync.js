// Under node the programs work on the real file system (NODERAWFS), whose
// files have no mount for emscripten's own fsync to look at; there the
// flush goes to node's file system instead.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function(fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    try {
      if (stream.nfd !== undefined) fs.fsyncSync(stream.nfd);
    } catch (e) {
      return {{{ cDefine('EIO') }}};
    }
    return 0;
  },
});
