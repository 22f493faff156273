// The module's one import: the worker that created the module passes
// readSlice(offset, address, length), which copies that slice of the open
// file into the module's memory and returns how many bytes it copied.
mergeInto(LibraryManager.library, {
  vork_read_slice: function (offset, address, length) {
    return Module['readSlice'](offset, address, length);
  },
});
