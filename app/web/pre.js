// Runs before the game's main() in the page: the URL's parameters become the command line,
// the browser's languages the language list, and the stored data folder is read back from
// IndexedDB before the game starts.
//
// ?scene=Level3&seconds=30&input=0.5:down&lang=fr&screen=540x960&collector=HOST:PORT: each
// parameter is the flag of the same name; `lang` puts that language first in the list.
// Without `screen` the content's size follows the canvas (see below).
// The data folder /persistent/crowdrunner is an IDBFS mount: its files live in memory while the
// page runs and Module.crowdrunnerPersist copies them to IndexedDB (the game calls it every half
// second of play, when the page is hidden and when a run ends).
Module.crowdrunnerOpenedAt = performance.now();
Module.arguments = [];
(function () {
  var languages = [];
  var params = new URLSearchParams(window.location.search);
  params.forEach(function (value, key) {
    if (key === "lang") languages.push(value);
    else Module.arguments.push("--" + key, value);
  });
  // Without ?screen the portrait content is the largest 9:16 picture that fits the canvas in
  // device pixels, 1080 x 1920 at most, letterboxed in the canvas as in a desktop window.
  if (!params.has("screen")) {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.floor(window.innerWidth * ratio), h = Math.floor(window.innerHeight * ratio);
    var height = Math.min(1920, h, Math.floor(w * 16 / 9));
    var width = Math.round(height * 9 / 16);
    if (width >= 90 && height >= 160) Module.arguments.push("--screen", width + "x" + height);
  }
  var browser = (navigator.languages && navigator.languages.length)
      ? Array.prototype.slice.call(navigator.languages) : [navigator.language || "en"];
  Module.crowdrunnerLanguages = languages.concat(browser).map(function (l) {
    return l.replace("-", "_");
  }).join(":");
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.LANGUAGE = Module.crowdrunnerLanguages;
  // The locale is the first language too: under the C locale the language list counts for
  // nothing (as gettext ignores LANGUAGE then), and every page would play in English.
  ENV.LANG = Module.crowdrunnerLanguages.split(":")[0] + ".UTF-8";
  FS.mkdir("/persistent");
  FS.mount(IDBFS, {}, "/persistent");
  var syncing = false, again = false;
  Module.crowdrunnerPersist = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("crowdrunner: cannot store the data folder: " + err);
      if (again) { again = false; Module.crowdrunnerPersist(); }
    });
  };
  addRunDependency("crowdrunner-data");
  FS.syncfs(true, function (err) {
    if (err) console.error("crowdrunner: cannot read the stored data folder: " + err);
    try { FS.mkdir("/persistent/crowdrunner"); } catch (e) { /* already there */ }
    removeRunDependency("crowdrunner-data");
  });
});
