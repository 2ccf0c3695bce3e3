// The engine's imports (platform/web/BrowserImports.h, web/front/PageImports.h), answered by the
// page object the page's script hands to the engine's factory as `page`.
mergeInto(LibraryManager.library, {
  qtr_midi_port_count: function (output) {
    return Module.page.midi.count(output !== 0);
  },
  qtr_midi_port_name: function (output, index, name, size) {
    stringToUTF8(Module.page.midi.name(output !== 0, index), name, size);
  },
  qtr_midi_open: function (output, index) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.midi.open(output !== 0, index).then(function (opened) {
        wakeUp(opened ? 1 : 0);
      });
    });
  },
  qtr_midi_close: function (output) {
    Module.page.midi.close(output !== 0);
  },
  qtr_midi_send: function (data, size) {
    Module.page.midi.send(HEAPU8.slice(data, data + size));
  },
  qtr_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.wait(milliseconds, wakeUp);
    });
  },
  qtr_show_lists: function () {
    Module.page.showLists();
  },
  qtr_show_controls: function (enabledBits, hintShown) {
    Module.page.showControls(enabledBits, hintShown !== 0);
  },
  qtr_show_step: function (text) {
    Module.page.showStep(UTF8ToString(text));
  },
  qtr_show_bytes: function (fraction, counter, percent) {
    Module.page.showBytes(fraction, UTF8ToString(counter), UTF8ToString(percent));
  },
  qtr_show_notice: function (warning, title, text, inColumns, advice) {
    var notice = {
      warning: warning !== 0,
      title: UTF8ToString(title),
      text: UTF8ToString(text),
      inColumns: inColumns !== 0,
      advice: UTF8ToString(advice),
    };
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.showNotice(notice).then(function () {
        wakeUp();
      });
    });
  },
  qtr_confirm_update: function (regionLines, totalBytes, expectedSeconds) {
    var plan = { regions: UTF8ToString(regionLines).split('\n'), bytes: totalBytes, seconds: expectedSeconds };
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.confirmUpdate(plan).then(function (confirmed) {
        wakeUp(confirmed ? 1 : 0);
      });
    });
  },
  qtr_run_ended: function (worker, outcome, versionsNow, lastWord) {
    Module.page.runEnded(UTF8ToString(worker), UTF8ToString(outcome), UTF8ToString(versionsNow), UTF8ToString(lastWord));
  },
});
