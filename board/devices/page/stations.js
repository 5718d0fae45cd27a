// The model's station list under its panel, each station editable.
// Drawn again only when the list changed and nothing in it is being edited.
(() => {
  function build() {
    const box = document.createElement('div');
    box.id = 'stations';
    box.innerHTML = '<style>#stations h2 { font-size: 13px; margin: 8px 0 4px; color: #8a8f99; font-weight: normal; }' +
      '#stations table { font: 12px monospace; border-collapse: collapse; }' +
      '#stations td, #stations th { padding: 1px 4px 1px 0; white-space: nowrap; }' +
      '#stations th { color: #8a8f99; font: 11px sans-serif; text-align: left; } #stations .weak { color: #8a8f99; }' +
      '#stations .station-scroll { max-height: 180px; overflow: auto; } #stations .station-add { margin: 4px 0; display: flex; gap: 4px; align-items: center; }' +
      '#stations input, #stations button { background: #2a2d35; color: #d8dbe2; border: 1px solid #444a55;' +
      ' border-radius: 4px; font: 12px sans-serif; padding: 1px 4px; } #stations input[type=number] { width: 3em; } #stations .name { width: 5.5em; }</style>' +
      '<h2>Stations</h2><div class="station-scroll"><table id="station-list"></table></div>' +
      '<div class="station-add"><input id="station-frequency" placeholder="MHz or kHz" size="8">' +
      '<input id="station-name" placeholder="name" size="8" maxlength="8">' +
      '<input id="station-pty" type="number" min="0" max="31" value="0" title="PTY">' +
      '<label><input id="station-tp" type="checkbox"> TP</label> ' +
      '<button id="station-add">add or replace</button></div>';
    document.getElementById('model-panel').after(box);
    const table = box.querySelector('#station-list');
    let shown = '';
    const say = (what, answer) => {
      document.getElementById('status').textContent = answer.ok ? what + ': done' : what + ': ' + answer.error;
    };
    async function put(what, station) {
      const answer = await window.zelControl({ cmd: 'mcu-station', station });
      say(what, answer);
      refresh(true);
    }
    function row(s) {
      const tr = document.createElement('tr');
      tr.dataset.frequency = String(s.frequency);
      tr.innerHTML = '<td class="f"></td><td><input class="name" size="8" maxlength="8"></td>' +
        '<td><input class="pty" type="number" min="0" max="31" title="PTY"></td>' +
        '<td><input class="tp" type="checkbox" title="TP"></td>' +
        '<td><button class="save">save</button> <button class="remove">remove</button></td>';
      tr.querySelector('.f').textContent = s.frequency;
      if (s.weak) {
        tr.querySelector('.f').classList.add('weak');
        tr.querySelector('.f').title = 'weak: found only with DX sensitivity';
      }
      tr.querySelector('.name').value = s.name;
      tr.querySelector('.pty').value = s.pty;
      tr.querySelector('.tp').checked = s.tp;
      tr.querySelector('.save').title = 'zel mcu station ' + s.frequency + ' name=... pty=... [tp]';
      tr.querySelector('.save').onclick = () => put('station ' + s.frequency, { ...s,
        name: tr.querySelector('.name').value, pty: Number(tr.querySelector('.pty').value),
        tp: tr.querySelector('.tp').checked });
      tr.querySelector('.remove').title = 'zel mcu station ' + s.frequency + ' off';
      tr.querySelector('.remove').onclick = async () => {
        say('remove ' + s.frequency, await window.zelControl({ cmd: 'mcu-station', remove: true, frequency: s.frequency }));
        refresh(true);
      };
      return tr;
    }
    async function refresh(force) {
      if (!force && table.contains(document.activeElement)) return;
      const answer = await window.zelControl({ cmd: 'mcu-stations' });
      if (!answer.ok) return;
      const now = JSON.stringify(answer.stations);
      if (now === shown) return;
      shown = now;
      const head = document.createElement('tr');
      head.innerHTML = '<th>frequency</th><th>name</th><th>PTY</th><th>TP</th><th></th>';
      table.replaceChildren(head, ...answer.stations.map(row));
    }
    box.querySelector('#station-add').onclick = () => {
      const text = box.querySelector('#station-frequency').value;
      const station = { name: box.querySelector('#station-name').value,
        pty: Number(box.querySelector('#station-pty').value), tp: box.querySelector('#station-tp').checked };
      if (text.trim() !== '') station.frequency = Number(text);
      put('add ' + text, station);
    };
    window.zelOnOpen(() => refresh(true));
    setInterval(() => refresh(false), 2000);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', build);
  else build();
})();
