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
        overflow: hidden; clip-path: inset(50%); white-space: nowrap; }`;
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

    tm.readPage = function (text) {
        const lines = text.split('\n').filter((l) => l !== '');
        const rows = reader.children;
        if (rows.length !== lines.length) {
            reader.replaceChildren(...lines.map(line));
            return;
        }
        lines.forEach((text, i) => {
            const row = rows[i];
            if (row.textContent === text) return;
            if (digitsOnly(row.textContent, text)) {
                row.setAttribute('aria-live', 'off');
            } else {
                row.removeAttribute('aria-live');
            }
            row.textContent = text;
        });
    };
})();
