// The player's aids in the page: a small control beside the picture (with the
// page's other buttons) that opens to the switches Symbols, Legible, Calm and Sound. They are the game's settings file
// (settings.dat in the game's directory), which the page keeps in its storage
// with the record files; a switch writes the file and the running game reads it
// at once, and F3 in the game turns the Symbols switch with it. Legible and Calm
// follow the browser's prefers-contrast: more and prefers-reduced-motion until
// the player sets them here; that choice is kept in the page's local storage.
'use strict';

(function () {
    const tm = window.tesselmoravine;
    if (!tm || !tm.keptFiles) return;
    const FILE_NAME = 'settings.dat', PATH = '/game/settings.dat';
    const MAX_BYTES = 4096;  // what the game reads of a settings file at most
    const NAMES = ['symbols', 'legible', 'calm', 'mute'];
    const HEADER = '# tesselmoravine settings\n';
    const CHOSEN_KEY = 'tesselmoravine.chosen';
    tm.keptFiles[FILE_NAME] = MAX_BYTES;

    const defaults = () => ({ symbols: false, legible: false, calm: false, mute: false });
    const queries = {
        legible: window.matchMedia('(prefers-contrast: more)'),
        calm: window.matchMedia('(prefers-reduced-motion: reduce)'),
    };

    // The file's lines as the game reads them: "name=on" or "name=off", blank
    // lines and comments; anything else makes the whole file count as defaults.
    function parse(text) {
        const settings = defaults();
        if (typeof text !== 'string' || text.length > MAX_BYTES || /[^\t\n\r\x20-\x7e]/.test(text)) return settings;
        for (const raw of text.split('\n')) {
            const line = raw.trim();
            if (!line || line.startsWith('#')) continue;
            const match = /^([a-z_-]+)\s*=\s*(on|off)$/.exec(line);
            if (!match) return defaults();
            if (NAMES.includes(match[1])) settings[match[1]] = match[2] === 'on';
        }
        return settings;
    }
    const format = (s) => HEADER + NAMES.map((n) => `${n}=${s[n] ? 'on' : 'off'}\n`).join('');

    // What the player set here for the settings the browser's preferences give.
    let chosen = {};
    try {
        const saved = JSON.parse(localStorage.getItem(CHOSEN_KEY) || '{}');
        for (const name of Object.keys(queries)) if (typeof saved[name] === 'boolean') chosen[name] = saved[name];
    } catch (e) { chosen = {}; }
    const keepChosen = () => {
        try { localStorage.setItem(CHOSEN_KEY, JSON.stringify(chosen)); } catch (e) { /* kept for this visit */ }
    };
    const withPreferences = (s) => {
        const out = { ...s };
        for (const [name, query] of Object.entries(queries)) out[name] = name in chosen ? chosen[name] : query.matches;
        return out;
    };

    let settings = withPreferences(defaults());
    let gameFs = null;
    let changed = false;

    // --- the control ---------------------------------------------------------------
    const SWITCHES = [
        { label: 'Symbols', name: 'symbols', on: (s) => s.symbols, set: (s, v) => { s.symbols = v; } },
        { label: 'Legible', name: 'legible', on: (s) => s.legible, set: (s, v) => { s.legible = v; } },
        { label: 'Calm', name: 'calm', on: (s) => s.calm, set: (s, v) => { s.calm = v; } },
        { label: 'Sound', name: 'mute', on: (s) => !s.mute, set: (s, v) => { s.mute = !v; } },
    ];
    // One button's room among the page's other buttons; opened, the four switches.
    const style = document.createElement('style');
    style.textContent = `
      #aids { color: #ddd; font: 14px system-ui, sans-serif; }
      #aids summary { list-style: none; cursor: pointer; background: #222; border: 1px solid #444; border-radius: 8px;
        padding: 0 10px; min-height: 44px; display: flex; align-items: center; justify-content: center; }
      #aids summary::-webkit-details-marker { display: none; }
      body:not(.keys-shown) #aids summary { min-height: 26px; font-size: 12px; }
      #aids .switches { display: flex; flex-wrap: wrap; gap: 2px 12px; padding: 4px 4px 0; }
      #aids label { display: flex; align-items: center; gap: 4px; min-height: 26px; }
      #aids input { width: 18px; height: 18px; margin: 0; accent-color: #5555ff; }
      body.side-room:not(.keys-shown) #aids .switches { flex-direction: column; }`;
    document.head.appendChild(style);
    const control = document.createElement('details');
    control.id = 'aids';
    const summary = document.createElement('summary');
    summary.textContent = 'Settings';
    const group = document.createElement('div');
    group.className = 'switches';
    group.setAttribute('role', 'group');
    group.setAttribute('aria-label', 'Settings');
    control.append(summary, group);
    const inputs = {};
    for (const sw of SWITCHES) {
        const label = document.createElement('label');
        const input = document.createElement('input');
        input.type = 'checkbox';
        input.setAttribute('role', 'switch');
        input.dataset.aid = sw.label.toLowerCase();
        input.disabled = true;  // until the game's directory is there to write to
        label.append(input, ` ${sw.label}`);
        group.appendChild(label);
        inputs[sw.name] = input;
        input.addEventListener('change', () => {
            const next = { ...settings };
            sw.set(next, input.checked);
            if (sw.name in queries) {
                chosen[sw.name] = next[sw.name];
                keepChosen();
            }
            apply(next);
            const canvas = document.getElementById('screen');
            if (canvas) canvas.focus();  // the game's keys go on to the game
        });
    }
    (document.getElementById('side') || document.getElementById('controls') || document.body).appendChild(control);

    function render() {
        for (const sw of SWITCHES) {
            const input = inputs[sw.name];
            input.checked = sw.on(settings);
            input.setAttribute('aria-checked', String(input.checked));
        }
    }

    // New settings: into the file (which the page then stores) and on to the game.
    function apply(next) {
        if (format(next) === format(settings)) return;
        settings = next;
        render();
        if (!gameFs) return;
        gameFs.writeFile(PATH, format(settings));
        changed = true;
        if (tm.wake) tm.wake();
    }

    // --- the game's side ------------------------------------------------------------
    // Before each program starts, once the stored files are in: the settings file
    // as stored, with the browser's preferences where the player set nothing here.
    const loadFiles = tm.loadFiles;
    tm.loadFiles = async function (fs) {
        await loadFiles.call(tm, fs);
        gameFs = fs;
        let text = null;
        try { text = fs.readFile(PATH, { encoding: 'utf8' }); } catch (e) { /* none yet */ }
        settings = withPreferences(text === null ? defaults() : parse(text));
        if (format(settings) !== text) fs.writeFile(PATH, format(settings));
        changed = false;  // the program reads the file as it starts
        for (const input of Object.values(inputs)) input.disabled = false;
        render();
    };
    tm.takeSettingsChange = function () {
        const was = changed;
        changed = false;
        return was;
    };
    tm.settingsStored = function (text) {
        settings = parse(text);
        render();
    };
    tm.settings = () => ({ ...settings });
    for (const query of Object.values(queries)) query.addEventListener('change', () => apply(withPreferences(settings)));
    render();
})();
