// The page around the game: the canvas fills the screen, the data folder lives in IndexedDB, the
// deployment file is read from beside the page, the first touch unlocks sound, and the browser's
// back gesture reaches the game's back key.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const dataDir = "/data";
  const deployFile = "/deploy/deploy.json";

  // No menu, selection or page gesture over the game.
  for (const type of ["contextmenu", "selectstart", "dragstart", "gesturestart"]) {
    document.addEventListener(type, (event) => event.preventDefault());
  }
  document.addEventListener("touchmove", (event) => event.preventDefault(), { passive: false });

  // Browsers keep Web Audio silent until the page is touched; resume it at the first touch.
  function unlockAudio() {
    const sdl = typeof Module !== "undefined" ? Module.SDL2 : undefined;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
  }
  for (const type of ["touchstart", "touchend", "mousedown", "keydown"]) {
    document.addEventListener(type, unlockAudio, { capture: true });
  }

  // The back gesture leaves an entry of our own each time, so the page stays and the game hears it.
  history.replaceState({ legion: "base" }, "");
  history.pushState({ legion: "game" }, "");
  window.addEventListener("popstate", () => {
    history.pushState({ legion: "game" }, "");
    if (Module._legion_back) Module._legion_back();
  });

  // One write to IndexedDB at a time; a change during a write is written after it.
  let writing = false;
  let again = false;
  function persist() {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, (error) => {
      writing = false;
      if (error) console.warn("legion: settings could not be stored in the browser: " + error);
      if (again) { again = false; persist(); }
    });
  }

  async function readDeployment() {
    try {
      const response = await fetch("deploy.json", { cache: "no-store" });
      return response.ok ? await response.text() : null;
    } catch (error) {
      return null;
    }
  }

  const deployment = readDeployment();

  window.Module = {
    canvas,
    persistStorage: persist,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      FS.mkdir(dataDir);
      FS.mount(IDBFS, {}, dataDir);
      addRunDependency("legion-data");
      FS.syncfs(true, (error) => {
        if (error) console.warn("legion: stored settings could not be read: " + error);
        removeRunDependency("legion-data");
      });
    }],
    onRuntimeInitialized: async () => {
      const args = ["--assets", "/assets", "--data-dir", dataDir];
      const text = await deployment;
      if (text !== null) {
        FS.mkdirTree("/deploy");
        FS.writeFile(deployFile, text);
        args.push("--deploy-config", deployFile);
      }
      Module.callMain(args);
      Module.started = true;
    },
  };
})();
