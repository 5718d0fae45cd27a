// The simulator page's own script. The screen is drawn at twice its size with crisp
// pixels; the mouse is the finger. The faceplate keys and the microcontroller's panel
// have their own places, filled by the scripts other board modules register
// (page_extensions.h); those run before this one, so they call window.zelSend and
// window.zelOnMessage only later, from their event handlers or a DOMContentLoaded
// listener.
(() => {
  const screen = document.getElementById('screen');
  const g = screen.getContext('2d');
  const status = document.getElementById('status');
  let socket = null;
  let frames = 0;
  let received = 0;
  let drawn = 0;
  const listeners = [];
  const openers = [];
  const controls = new Map();
  let nextControl = 1;
  window.zelFrames = () => frames;
  window.zelOnMessage = (fn) => listeners.push(fn);
  // Called each time the page (re)connects, for requests that follow the board.
  window.zelOnOpen = (fn) => openers.push(fn);
  // A request of the control API ({cmd: ...}); resolves with its final answer, and
  // hands the lines of a streaming answer to onLine first.
  window.zelControl = (request, onLine) => new Promise((resolve) => {
    // Unsent, it would wait for ever: no answer comes for it after a reconnect.
    if (!socket || socket.readyState !== WebSocket.OPEN) return resolve({ ok: false, error: 'the page is not connected' });
    const id = nextControl++;
    controls.set(id, { resolve, onLine });
    window.zelSend({ control: request, id });
  });

  // The page key of the address this page came from opens the socket and the downloads too.
  const pageKey = encodeURIComponent(new URLSearchParams(location.search).get('key') || '');
  function connect() {
    socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws?key=' + pageKey);
    socket.binaryType = 'blob';
    socket.onopen = () => {
      status.textContent = 'connected';
      for (const fn of openers) fn();
    };
    socket.onclose = () => {
      status.textContent = 'disconnected, retrying';
      for (const [id, c] of controls) c.resolve({ ok: false, error: 'the page lost the board' });
      controls.clear();
      setTimeout(connect, 1000);
    };
    socket.onmessage = async (e) => {
      if (typeof e.data === 'string') {
        const m = JSON.parse(e.data);
        if (m.log !== undefined) {
          logLine(m.log);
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
    const x = Math.min(479, Math.max(0, Math.floor((e.clientX - r.left) * 480 / r.width)));
    const y = Math.min(271, Math.max(0, Math.floor((e.clientY - r.top) * 272 / r.height)));
    window.zelSend({ cmd: 'touch', action, x, y });
  }
  screen.addEventListener('pointerdown', (e) => { pressed = true; screen.setPointerCapture(e.pointerId); touch('down', e); });
  screen.addEventListener('pointermove', (e) => { if (pressed) touch('move', e); });
  screen.addEventListener('pointerup', (e) => { if (pressed) { pressed = false; touch('up', e); } });

  // The PC keyboard is the faceplate, except while typing in a field of the page.
  const keyboard = { ArrowUp: 'UP', ArrowDown: 'DOWN', ArrowLeft: 'LEFT', ArrowRight: 'RIGHT', Enter: 'ENTER',
                     Escape: 'BACK', h: 'HOME', H: 'HOME', n: 'NAVI', N: 'NAVI', '+': 'VOLUP', '-': 'VOLDOWN' };
  const keyNames = { UP: '\u2191', DOWN: '\u2193', LEFT: '\u2190', RIGHT: '\u2192', ENTER: 'Enter', BACK: 'Esc',
                     HOME: 'H', NAVI: 'N' };
  document.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.altKey || e.metaKey || e.target.closest('input, select, textarea')) return;
    const name = keyboard[e.key];
    if (!name) return;
    e.preventDefault();
    window.zelSend({ cmd: 'faceplate-key', key: name });
  });
  document.addEventListener('DOMContentLoaded', () => {
    for (const b of document.querySelectorAll('[data-key]'))
      if (keyNames[b.dataset.key]) b.title = b.dataset.key + ' (key ' + keyNames[b.dataset.key] + ')';
    const knob = document.getElementById('volume-knob');
    if (knob) knob.title += '; keys + and -';
  });

  // What the board hands over (an address or a data URL), saved as a file of the browser.
  function save(name, href) {
    const a = document.createElement('a');
    a.href = href;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
  }
  // A pause button: while pressed its box takes no new rows; released, the box is drawn again.
  function pauseButton(id, redraw) {
    const button = document.getElementById(id);
    const state = { paused: false };
    button.addEventListener('click', () => {
      state.paused = !state.paused;
      button.setAttribute('aria-pressed', String(state.paused));
      button.textContent = state.paused ? 'resume' : 'pause';
      if (!state.paused) redraw();
    });
    return state;
  }

  // The debug log: a line repeating the one before it (apart from its time) is
  // folded into it with a count; a program and a text filter pick what is shown.
  const log = document.getElementById('log');
  const logSource = document.getElementById('log-source');
  const logFilter = document.getElementById('log-filter');
  const logPause = pauseButton('log-pause', redrawLog);
  const entries = [];
  const sources = new Set();
  const kKeptEntries = 2000;
  function parseLine(line) {
    const m = /^(\d\d:\d\d:\d\d\.\d\d\d) ([^:]+): ?(.*)$/.exec(line);
    return m ? { time: m[1], source: m[2], text: m[3] } : { time: '', source: '', text: line };
  }
  function shown(entry) {
    return (!logSource.value || entry.source === logSource.value) &&
           (!logFilter.value || (entry.source + ': ' + entry.text).toLowerCase().includes(logFilter.value.toLowerCase()));
  }
  function renderEntry(entry) {
    const div = entry.div || (entry.div = document.createElement('div'));
    div.textContent = entry.time + ' ' + entry.source + ': ' + entry.text;
    div.dataset.source = entry.source;
    if (entry.count > 1) {
      const c = document.createElement('span');
      c.className = 'count';
      c.textContent = '\u00d7' + entry.count;
      div.append(c);
    }
    div.hidden = !shown(entry);
    return div;
  }
  function logLine(line) {
    const entry = parseLine(line);
    const last = entries[entries.length - 1];
    if (last && last.source === entry.source && last.text === entry.text) {
      last.count++;
      last.time = entry.time;
      if (!logPause.paused) renderEntry(last);
      return;
    }
    entry.count = 1;
    entries.push(entry);
    if (entry.source && !sources.has(entry.source)) {
      sources.add(entry.source);
      logSource.append(new Option(entry.source, entry.source));
    }
    while (entries.length > kKeptEntries) {
      const gone = entries.shift();
      if (gone.div) gone.div.remove();
    }
    if (!logPause.paused) appendShown(log, renderEntry(entry));
  }
  function appendShown(box, div) {
    const stick = box.scrollTop + box.clientHeight >= box.scrollHeight - 4;
    box.append(div);
    if (stick) box.scrollTop = box.scrollHeight;
  }
  function redrawLog() {
    log.replaceChildren(...entries.map(renderEntry));
    log.scrollTop = log.scrollHeight;
  }
  logSource.addEventListener('change', redrawLog);
  logFilter.addEventListener('input', redrawLog);
  // The whole log as the board keeps it, every line unfolded.
  document.getElementById('log-download').addEventListener('click', async () => {
    const lines = [];
    const answer = await window.zelControl({ cmd: 'log' }, (l) => lines.push(l.line));
    if (!answer.ok) return;
    save('board.log', URL.createObjectURL(new Blob([lines.join('\n') + '\n'], { type: 'text/plain' })));
  });

  // The frame log of the link, decoded, with filters; a click shows a frame's fields.
  const frameBox = document.getElementById('frames');
  const frameDirection = document.getElementById('frame-direction');
  const frameFilter = document.getElementById('frame-filter');
  const framePause = pauseButton('frame-pause', redrawFrames);
  const frameDetail = document.getElementById('frame-detail');
  const frameEntries = [];
  function parseFrame(line) {
    const m = /^(\S+) (rx|tx) (?:-- (.*)|([0-9A-F ]+?)(?:  (\S+)(?: (.*))?)?)$/.exec(line);
    if (!m) return { line, direction: '', name: '', hex: '', fields: '' };
    if (m[3] !== undefined) return { line, time: m[1], direction: m[2], name: m[3], hex: '', fields: '' };
    return { line, time: m[1], direction: m[2], hex: m[4], name: m[5] || '', fields: m[6] || '' };
  }
  function frameShown(f) {
    return (!frameDirection.value || f.direction === frameDirection.value) &&
           (!frameFilter.value || f.name.toLowerCase().includes(frameFilter.value.toLowerCase()));
  }
  function frameDiv(f) {
    const div = f.div || (f.div = document.createElement('div'));
    div.textContent = f.line;
    div.dataset.direction = f.direction;
    div.dataset.name = f.name;
    div.hidden = !frameShown(f);
    div.onclick = () => {
      for (const d of frameBox.querySelectorAll('.chosen')) d.classList.remove('chosen');
      div.classList.add('chosen');
      const fields = (f.fields.match(/\S+=\S+|\S+/g) || []).map((x) => '  ' + x.replace('=', ': ')).join('\n');
      frameDetail.textContent = f.direction + ' ' + (f.name || '(no name)') + '\n  bytes: ' + f.hex +
                                (fields ? '\n' + fields : '');
    };
    return div;
  }
  function frameLine(line) {
    const f = parseFrame(line);
    frameEntries.push(f);
    while (frameEntries.length > kKeptEntries) {
      const gone = frameEntries.shift();
      if (gone.div) gone.div.remove();
    }
    if (!framePause.paused) appendShown(frameBox, frameDiv(f));
  }
  function redrawFrames() {
    frameBox.replaceChildren(...frameEntries.map(frameDiv));
    frameBox.scrollTop = frameBox.scrollHeight;
  }
  frameDirection.addEventListener('change', redrawFrames);
  frameFilter.addEventListener('input', redrawFrames);
  window.zelOnOpen(() => {
    frameEntries.length = 0;
    frameBox.replaceChildren();
    window.zelControl({ cmd: 'spi', follow: true }, (l) => frameLine(l.line));
  });

  // The model's events, each the same request as its `zel mcu` verb.
  const modelControls = [
    ['insert disc', { cmd: 'mcu-set', field: 'disc', value: 'on' }],
    ['eject disc', { cmd: 'mcu-set', field: 'disc', value: 'off' }],
    ['brake on', { cmd: 'mcu-set', field: 'brake', value: 'on' }],
    ['brake off', { cmd: 'mcu-set', field: 'brake', value: 'off' }],
    ['moving', { cmd: 'mcu-set', field: 'moving', value: 'on' }],
    ['standing', { cmd: 'mcu-set', field: 'moving', value: 'off' }],
    ['panel open', { cmd: 'mcu-set', field: 'panel', value: 'on' }],
    ['panel closed', { cmd: 'mcu-set', field: 'panel', value: 'off' }],
    ['tilt 0', { cmd: 'mcu-set', field: 'tilt', value: '0' }],
    ['tilt 1', { cmd: 'mcu-set', field: 'tilt', value: '1' }],
    ['tilt 2', { cmd: 'mcu-set', field: 'tilt', value: '2' }],
    ['phone mute', { cmd: 'mcu-set', field: 'telmute', value: 'on' }],
    ['phone off', { cmd: 'mcu-set', field: 'telmute', value: 'off' }],
    ['TA start', { cmd: 'mcu-ta', action: 'start' }],
    ['TA stop', { cmd: 'mcu-ta', action: 'stop' }],
    ['second zone on', { cmd: 'mcu-set', field: 'dual', value: 'on' }],
    ['second zone off', { cmd: 'mcu-set', field: 'dual', value: 'off' }],
  ];
  const controlBox = document.getElementById('model-controls');
  for (const [label, request] of modelControls) {
    const b = document.createElement('button');
    b.textContent = label;
    b.dataset.control = label;
    b.title = 'zel mcu ' + (request.cmd === 'mcu-ta' ? 'ta ' + request.action : 'set ' + request.field + ' ' + request.value);
    b.addEventListener('click', async () => {
      const answer = await window.zelControl(request);
      status.textContent = answer.ok ? label + ': done' : label + ': ' + answer.error;
    });
    controlBox.append(b);
  }
  // The screen as the page shows it, saved as a file of the browser.
  document.getElementById('screenshot').addEventListener('click', async () => {
    const answer = await window.zelControl({ cmd: 'screenshot' });
    if (answer.ok) save('screen.png', answer.png);
    else status.textContent = 'screenshot: ' + answer.error;
  });

  // The link to the microcontroller ("SPI0:"), taken off as if its driver were missing (`zel device`).
  const linkState = document.getElementById('link-state');
  async function link(available) {
    const request = { cmd: 'device', name: 'SPI0:' };
    if (available !== undefined) request.available = available;
    const answer = await window.zelControl(request);
    linkState.textContent = answer.ok ? (answer.available ? 'available' : 'off') : answer.error;
    linkState.dataset.available = answer.ok ? String(answer.available) : '';
  }
  document.getElementById('link-off').addEventListener('click', () => link(false));
  document.getElementById('link-on').addEventListener('click', () => link(true));
  window.zelOnOpen(() => link());

  // A recording of the screen, an animated PNG of every frame composed meanwhile.
  const record = document.getElementById('record');
  record.addEventListener('click', async () => {
    const stopping = record.getAttribute('aria-pressed') === 'true';
    const answer = await window.zelControl({ cmd: stopping ? 'record-stop' : 'record-start' });
    record.setAttribute('aria-pressed', String(!stopping && answer.ok));
    record.textContent = !stopping && answer.ok ? 'stop recording' : 'record';
    if (!answer.ok) status.textContent = 'recording: ' + answer.error;
    else if (stopping) {
      status.textContent = 'recorded ' + answer.frames + ' frames';
      save('recording.png', answer.apng);
    }
  });

  // Processes with their windows, each with a button that ends it (`zel kill`).
  const processTable = document.getElementById('processes');
  async function refreshProcesses() {
    const [ps, windows] = await Promise.all([window.zelControl({ cmd: 'ps' }), window.zelControl({ cmd: 'windows' })]);
    if (!ps.ok) return;
    const byPid = new Map();
    for (const w of (windows.ok ? windows.windows : [])) {
      if (!byPid.has(w.pid)) byPid.set(w.pid, []);
      byPid.get(w.pid).push(w.class + (w.title && w.title !== w.class ? ' "' + w.title + '"' : '') + (w.visible ? '' : ' (hidden)'));
    }
    processTable.replaceChildren();
    for (const p of ps.processes) {
      const row = processTable.insertRow();
      row.dataset.pid = p.pid;
      row.dataset.exe = p.exe;
      row.insertCell().textContent = p.pid;
      row.insertCell().textContent = p.exe;
      row.insertCell().textContent = (byPid.get(p.pid) || []).join('\n');
      const end = document.createElement('button');
      end.textContent = 'end';
      end.addEventListener('click', async () => {
        const answer = await window.zelControl({ cmd: 'kill', target: String(p.pid) });
        status.textContent = answer.ok ? p.exe + ' ended' : answer.error;
        refreshProcesses();
      });
      row.insertCell().append(end);
    }
  }
  document.getElementById('start-program').addEventListener('click', async () => {
    const path = document.getElementById('start-path').value.trim();
    const args = document.getElementById('start-args').value;
    const answer = await window.zelControl({ cmd: 'start', path, args });
    status.textContent = answer.ok ? answer.exe + ' started (pid ' + answer.pid + ')' : answer.error;
    refreshProcesses();
  });

  // The device's files as a tree, each folder read when opened; a file downloads,
  // and the chosen folder takes an upload (in pieces, as `zel file put` sends them).
  const filesBox = document.getElementById('files');
  const filesFolder = document.getElementById('files-folder');
  const join = (folder, name) => (folder === '\\' ? '' : folder) + '\\' + name;
  function folderNode(path, name) {
    const node = document.createElement('details');
    node.dataset.path = path;
    const summary = document.createElement('summary');
    summary.textContent = name;
    summary.addEventListener('click', () => {
      for (const c of filesBox.querySelectorAll('summary.chosen')) c.classList.remove('chosen');
      summary.classList.add('chosen');
      filesFolder.textContent = path;
    });
    const children = document.createElement('div');
    node.append(summary, children);
    node.addEventListener('toggle', () => { if (node.open) fillFolder(node); });
    return node;
  }
  async function fillFolder(node) {
    const answer = await window.zelControl({ cmd: 'files', path: node.dataset.path });
    const children = node.lastChild;
    if (!answer.ok) {
      children.textContent = answer.error;
      return;
    }
    children.replaceChildren();
    for (const e of answer.entries) {
      const path = join(node.dataset.path, e.name);
      if (e.folder) {
        children.append(folderNode(path, e.name));
        continue;
      }
      const row = document.createElement('div');
      row.className = 'file';
      row.dataset.path = path;
      row.textContent = e.name + ' (' + e.size + ' bytes)';
      const get = document.createElement('button');
      get.textContent = 'download';
      // Straight from the board into the browser's file, whatever its size; asked
      // first, so that a refusal is shown here rather than as a failed download.
      get.addEventListener('click', async () => {
        const href = '/file?key=' + pageKey + '&path=' + encodeURIComponent(path);
        const asked = await fetch(href, { method: 'HEAD' });
        if (!asked.ok) return void (status.textContent = 'download: ' + (await (await fetch(href)).text()).trim());
        save(e.name, href);
      });
      row.append(get);
      children.append(row);
    }
  }
  const filesRoot = folderNode('\\', 'device');
  filesBox.append(filesRoot);
  document.getElementById('file-send').addEventListener('click', async () => {
    const file = document.getElementById('file-upload').files[0];
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const path = join(filesFolder.textContent, file.name);
    // Small enough that a piece, as base64 in its request, is within what the page may send.
    const kPiece = 32 * 1024;
    for (let at = 0; at === 0 || at < bytes.length; at += kPiece) {
      let text = '';
      for (const b of bytes.subarray(at, at + kPiece)) text += String.fromCharCode(b);
      const answer = await window.zelControl({ cmd: 'file-put', path, append: at > 0, data: btoa(text) });
      if (!answer.ok) return void (status.textContent = 'upload: ' + answer.error);
    }
    status.textContent = path + ' uploaded';
    const folder = [...filesBox.querySelectorAll('details')].find((d) => d.dataset.path === filesFolder.textContent);
    if (folder && folder.open) fillFolder(folder);
  });

  // The SD card slot: the card folders of the root, one of them inserted.
  const cardName = document.getElementById('card-name');
  const cardState = document.getElementById('card-state');
  async function refreshCards() {
    const answer = await window.zelControl({ cmd: 'card-list' });
    if (!answer.ok) return;
    const chosen = cardName.value;
    cardName.replaceChildren(...answer.cards.map((c) => new Option(c, c)));
    if (answer.cards.includes(chosen)) cardName.value = chosen;
    cardState.textContent = answer.inserted ? answer.inserted + ' inserted' : 'no card';
    cardState.dataset.inserted = answer.inserted || '';
  }
  async function cardRequest(request) {
    const answer = await window.zelControl(request);
    if (!answer.ok) status.textContent = answer.error;
    refreshCards();
  }
  document.getElementById('card-insert').addEventListener('click', () => cardRequest({ cmd: 'card-insert', name: cardName.value }));
  document.getElementById('card-remove').addEventListener('click', () => cardRequest({ cmd: 'card-remove' }));

  // A scenario runs on the model (`zel mcu run`); its progress is the model's own (`zel mcu script`).
  const scenarioText = document.getElementById('scenario-text');
  const scenarioProgress = document.getElementById('scenario-progress');
  const scenarioState = document.getElementById('scenario-state');
  document.getElementById('scenario-file').addEventListener('change', async (e) => {
    if (e.target.files[0]) scenarioText.value = await e.target.files[0].text();
  });
  document.getElementById('scenario-run').addEventListener('click', async () => {
    const script = scenarioText.value;
    const answer = await window.zelControl({ cmd: 'mcu-run', script });
    if (!answer.ok) {
      scenarioState.textContent = answer.error;
      return;
    }
    // Asked until nothing is left to run: a restart of the microcontroller drops the rest.
    const follow = async () => {
      const p = await window.zelControl({ cmd: 'mcu-script' });
      if (!p.ok) return void (scenarioState.textContent = p.error);
      const total = p.done + p.pending + p.dropped;
      scenarioProgress.value = total ? p.done / total : 1;
      scenarioState.textContent = p.pending ? p.done + ' of ' + total + ' run'
                                : p.dropped ? 'stopped: the microcontroller restarted' : 'done';
      if (p.pending) setTimeout(follow, 200);
    };
    follow();
  });

  window.zelOnOpen(() => {
    refreshProcesses();
    refreshCards();
  });
  setInterval(() => {
    if (socket && socket.readyState === WebSocket.OPEN && !document.hidden) {
      refreshProcesses();
      refreshCards();
    }
  }, 2000);
  connect();
})();
