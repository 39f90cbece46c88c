// Runs before the game starts (Emscripten's pre-js, in the module's scope).
// The store lives in /store, an IndexedDB-backed folder read back in before
// main(); the page's address may add arguments: ?arg=--seed&arg=7.
Module.arguments = ['--data-dir', '/store'].concat(new URLSearchParams(location.search).getAll('arg'));
Module.preRun = (Module.preRun || []).concat([function () {
  FS.mkdir('/store');
  FS.mount(IDBFS, {}, '/store');
  addRunDependency('skorrin-store');
  FS.syncfs(true, function (error) {
    if (error) console.warn('skorrin: the stored progress cannot be read back: ' + error);
    removeRunDependency('skorrin-store');
  });
}]);
