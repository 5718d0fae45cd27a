// The faceplate keys, the volume knob and the arrow pad beside the screen, and the
// model's state and main events in its panel.
(() => {
  const leftKeys = ['HOME', 'NAVI', 'BACK', 'AUDIO', 'DISP'];
  const rightKeys = ['SRC', 'MUTE'];
  const labels = {medium: 'media', announcement: 'TA announcement', telmute: 'telephone', ta: 'TA',
                  ps: 'PS name', dual: 'second zone'};
  function key(name) { window.zelSend({cmd: 'faceplate-key', key: name}); }
  function button(name, label) {
    const b = document.createElement('button');
    b.textContent = label || name;
    b.dataset.key = name;
    b.className = 'zel-key';
    b.addEventListener('click', () => key(name));
    return b;
  }
  function knob() {
    const k = document.createElement('div');
    k.id = 'volume-knob';
    k.title = 'volume: turn with the wheel or drag up and down';
    k.innerHTML = '<span id="volume-value">--</span>';
    let dragY = null;
    const turn = (steps) => { if (steps) window.zelSend({cmd: 'faceplate-volume', steps}); };
    k.addEventListener('wheel', (e) => { e.preventDefault(); turn(e.deltaY < 0 ? 1 : -1); });
    k.addEventListener('pointerdown', (e) => { dragY = e.clientY; k.setPointerCapture(e.pointerId); });
    k.addEventListener('pointermove', (e) => {
      if (dragY === null) return;
      const steps = Math.trunc((dragY - e.clientY) / 8);
      if (steps) { turn(steps); dragY -= steps * 8; }
    });
    k.addEventListener('pointerup', () => { dragY = null; });
    return k;
  }
  function arrows() {
    const pad = document.createElement('div');
    pad.id = 'arrow-pad';
    for (const [name, label] of [['', ''], ['UP', '\u25B2'], ['', ''], ['LEFT', '\u25C0'], ['ENTER', 'OK'],
                                 ['RIGHT', '\u25B6'], ['', ''], ['DOWN', '\u25BC'], ['', '']])
      pad.append(name ? button(name, label) : document.createElement('span'));
    return pad;
  }
  function build() {
    const style = document.createElement('style');
    style.textContent = `
      .zel-key { background: #2a2d35; color: #d8dbe2; border: 1px solid #444a55; border-radius: 6px;
                 padding: 8px 6px; font: 12px sans-serif; cursor: pointer; }
      .zel-key:active { background: #3d6fd6; }
      #volume-knob { width: 56px; height: 56px; border-radius: 50%; background: radial-gradient(#555, #222);
                     border: 2px solid #666; display: flex; align-items: center; justify-content: center;
                     cursor: ns-resize; user-select: none; touch-action: none; }
      #arrow-pad { display: grid; grid-template-columns: repeat(3, 22px); gap: 2px; }
      #arrow-pad .zel-key { padding: 2px 0; font-size: 10px; }
      #model-panel table { border-collapse: collapse; margin-bottom: 8px; font: 12px monospace; }
      #model-panel td { padding: 1px 8px 1px 0; }
      #model-events { font: 12px monospace; white-space: pre; max-height: 120px; overflow-y: auto;
                      margin-bottom: 8px; color: #f0c674; }`;
    document.head.append(style);
    const left = document.getElementById('faceplate-left');
    const right = document.getElementById('faceplate-right');
    const panel = document.getElementById('model-panel');
    if (!left || !right || !panel) return;
    for (const k of leftKeys) left.append(button(k));
    for (const k of rightKeys) right.append(button(k));
    right.append(knob(), arrows());
    panel.innerHTML = '<table id="model-state"></table><div id="model-events"></div>';
    window.zelOnMessage((m) => {
      if (!m.model) return;
      const table = document.getElementById('model-state');
      table.replaceChildren();
      for (const [name, value] of m.model.fields) {
        const row = table.insertRow();
        row.insertCell().textContent = labels[name] || name;
        row.insertCell().textContent = value;
        row.dataset.field = name;
        if (name === 'volume') document.getElementById('volume-value').textContent = value;
      }
      document.getElementById('model-events').textContent = m.model.events.join('\n');
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', build);
  else build();
})();
