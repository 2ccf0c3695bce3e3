// The emulated device's one import: its replies, handed to the page's script (`onReply`).
mergeInto(LibraryManager.library, {
  emu_reply: function (data, size) {
    Module.onReply(HEAPU8.slice(data, data + size));
  },
});
