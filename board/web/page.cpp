#include "web/page.h"

#include "web/page_extensions.h"

namespace zel::web {

namespace {
// The screen is drawn at twice its size with crisp pixels; the mouse is the finger.
// The faceplate keys and the microcontroller's panel have their own places, filled
// by the scripts other modules register (page_extensions.h); they run before this
// page's own script, so they call window.zelSend and window.zelOnMessage only later,
// from their event handlers or a DOMContentLoaded listener.
const char* const kPage = R"PAGE(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Virtual head unit</title>
<style>
  body { margin: 0; background: #1b1d22; color: #d8dbe2; font: 14px sans-serif; }
  main { display: flex; flex-wrap: wrap; align-items: flex-start; gap: 16px; padding: 16px; }
  #side { flex: 1 1 360px; min-width: 360px; }
  #unit { display: grid; grid-template-columns: auto 960px auto; gap: 8px; align-items: center;
          background: #0d0e11; border-radius: 12px; padding: 16px; }
  #screen { width: 960px; height: 544px; image-rendering: pixelated; image-rendering: crisp-edges;
            background: #000; cursor: crosshair; touch-action: none; }
  .keys { display: flex; flex-direction: column; gap: 8px; min-width: 64px; }
  #log { height: 544px; overflow-y: auto; white-space: pre; font: 12px monospace; background: #0d0e11;
         padding: 8px; border-radius: 8px; }
  #status { padding: 0 16px; font-size: 12px; color: #8a8f99; }
</style>
</head>
<body>
<main>
  <section id="unit">
    <div class="keys" id="faceplate-left" data-place="faceplate keys, left"></div>
    <canvas id="screen" width="480" height="272"></canvas>
    <div class="keys" id="faceplate-right" data-place="faceplate keys, right"></div>
  </section>
  <section id="side">
    <div id="model-panel" data-place="microcontroller model panel"></div>
    <div id="log"></div>
  </section>
</main>
<div id="status">connecting</div>
<!--zel:module-scripts-->
<script>
(() => {
  const screen = document.getElementById('screen');
  const g = screen.getContext('2d');
  const log = document.getElementById('log');
  const status = document.getElementById('status');
  let socket = null;
  let frames = 0;
  let received = 0;
  let drawn = 0;
  const listeners = [];
  const controls = new Map();
  let nextControl = 1;
  window.zelFrames = () => frames;
  window.zelOnMessage = (fn) => listeners.push(fn);
  // A request of the control API ({cmd: ...}); resolves with its final answer, and
  // hands the lines of a streaming answer to onLine first.
  window.zelControl = (request, onLine) => new Promise((resolve) => {
    const id = nextControl++;
    controls.set(id, { resolve, onLine });
    window.zelSend({ control: request, id });
  });

  function connect() {
    // The page key of the address this page came from opens the socket too.
    const key = encodeURIComponent(new URLSearchParams(location.search).get('key') || '');
    socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws?key=' + key);
    socket.binaryType = 'blob';
    socket.onopen = () => { status.textContent = 'connected'; };
    socket.onclose = () => { status.textContent = 'disconnected, retrying'; setTimeout(connect, 1000); };
    socket.onmessage = async (e) => {
      if (typeof e.data === 'string') {
        const m = JSON.parse(e.data);
        if (m.log !== undefined) {
          const stick = log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
          log.append(m.log + '\n');
          while (log.childNodes.length > 2000) log.removeChild(log.firstChild);
          if (stick) log.scrollTop = log.scrollHeight;
        } else if (m.error !== undefined) {
          status.textContent = 'refused: ' + m.error;
        } else if (m.control !== undefined && controls.has(m.id)) {
          const c = controls.get(m.id);
          if (m.control.ok === undefined) {
            if (c.onLine) c.onLine(m.control);
          } else {
            controls.delete(m.id);
            c.resolve(m.control);
          }
        } else {
          for (const fn of listeners) fn(m);
        }
        return;
      }
      // Pictures decode in parallel and may finish out of order: an older frame
      // finishing late must not cover a newer one.
      const seq = ++received;
      const picture = await createImageBitmap(e.data);
      if (seq < drawn) return;
      drawn = seq;
      g.drawImage(picture, 0, 0);
      frames++;
      screen.dataset.frames = String(frames);
    };
  }
  window.zelSend = (request) => {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(request));
  };

  let pressed = false;
  function touch(action, e) {
    const r = screen.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * 480 / r.width);
    const y = Math.floor((e.clientY - r.top) * 272 / r.height);
    window.zelSend({ cmd: 'touch', action, x, y });
  }
  screen.addEventListener('pointerdown', (e) => { pressed = true; screen.setPointerCapture(e.pointerId); touch('down', e); });
  screen.addEventListener('pointermove', (e) => { if (pressed) touch('move', e); });
  screen.addEventListener('pointerup', (e) => { if (pressed) { pressed = false; touch('up', e); } });
  connect();
})();
</script>
</body>
</html>
)PAGE";
}  // namespace

std::string pageHtml() {
  std::string page = kPage;
  std::string scripts;
  for (const std::string& s : pageScripts()) scripts += "<script>\n" + s + "\n</script>\n";
  const std::string marker = "<!--zel:module-scripts-->\n";
  page.replace(page.find(marker), marker.size(), scripts);
  return page;
}

}  // namespace zel::web
