// The page for a screen reader: an element outside the picture, read by screen
// readers and invisible otherwise, that holds the screen's text rows and, for
// the board and the miniature, one line per row naming each square's colour and
// the hole. The game hands over its lines after each change (tm.readPage); they
// are announced politely, and a line whose change is only in its digits (the
// running clock) is updated without a word.
'use strict';

(function () {
    const tm = window.tesselmoravine;
    if (!tm) return;
    const style = document.createElement('style');
    style.textContent = `
      #reader { position: absolute; width: 1px; height: 1px; margin: -1px; padding: 0; border: 0;
        overflow: hidden; clip-path: inset(50%); white-space: nowrap; contain: strict; }`;
    document.head.appendChild(style);
    const reader = document.createElement('div');
    reader.id = 'reader';
    reader.setAttribute('role', 'region');
    reader.setAttribute('aria-label', 'The game\'s screen as text');
    reader.setAttribute('aria-live', 'polite');
    document.body.appendChild(reader);

    const digitsOnly = (a, b) => a !== b && a.replace(/[0-9]/g, '0') === b.replace(/[0-9]/g, '0');
    function line(text) {
        const div = document.createElement('div');
        div.textContent = text;
        return div;
    }

    // A change in digits alone (the running clock) is written at most every
    // DIGITS_EVERY ms: each write costs the page a style and layout pass, and the
    // clock's every second would double what the page spends while the game plays.
    // Any other change writes every line at once, the clock's with it.
    const DIGITS_EVERY = 10000;
    let digitsWritten = 0;
    tm.readPage = function (text) {
        const lines = text.split('\n').filter((l) => l !== '');
        const rows = reader.children;
        if (rows.length !== lines.length) {
            reader.replaceChildren(...lines.map(line));
            return;
        }
        const changed = lines.map((text, i) => rows[i].textContent !== text);
        const digitsAlone = lines.every((text, i) => !changed[i] || digitsOnly(rows[i].textContent, text));
        const now = performance.now();
        if (digitsAlone && now - digitsWritten < DIGITS_EVERY) return;
        if (digitsAlone) digitsWritten = now;
        lines.forEach((text, i) => {
            if (!changed[i]) return;
            const row = rows[i];
            const quiet = digitsOnly(row.textContent, text);
            if (quiet !== (row.getAttribute('aria-live') === 'off')) {
                if (quiet) row.setAttribute('aria-live', 'off');
                else row.removeAttribute('aria-live');
            }
            row.textContent = text;
        });
    };
})();
