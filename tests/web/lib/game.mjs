// A page of the game in the browser, read back and typed at as a player would.
import { readPicture, sleep } from './browser.mjs';
import { Screen } from './screen.mjs';

export class GamePage {
    constructor(page, index) {
        this.page = page;
        this.index = index;
    }

    async screen() {
        const picture = await readPicture(this.page);
        const screen = new Screen(picture.rgb, this.index);
        screen.uneven = picture.uneven;
        screen.factorX = picture.factorX;
        screen.factorY = picture.factorY;
        return screen;
    }

    // Reads the screen until check(screen) is true (or returns nothing else than
    // true); fails with what the last screen showed. Each reading costs the page's
    // main thread and the runner tens of milliseconds: a long wait may look less often.
    async waitFor(what, check, timeout = 10000, every = 40) {
        const end = Date.now() + timeout;
        let screen, outcome;
        for (;;) {
            screen = await this.screen();
            outcome = check(screen);
            if (outcome === true) return screen;
            if (Date.now() > end) break;
            await sleep(every);
        }
        const detail = typeof outcome === 'string' ? `${outcome}\n` : '';
        throw new Error(`${what}: not shown\n${detail}${screen.lines().map((l, i) => `${String(i + 1).padStart(2)} |${l}|`).join('\n')}`);
    }

    // Waits until text stands at row, col in fg on bg.
    async waitForText(row, col, text, fg, bg, timeout) {
        return this.waitFor(`"${text}" at ${row},${col} in ${fg} on ${bg}`,
            (s) => s.mismatch(row, col, text, fg, bg) ?? true, timeout);
    }

    async press(key, modifiers = []) {
        for (const m of modifiers) await this.page.keyboard.down(m);
        await this.page.keyboard.press(key);
        for (const m of [...modifiers].reverse()) await this.page.keyboard.up(m);
    }

    // The cursor over the canvas: the cell it underlines, its colour (CGA number)
    // and whether it blinks; null while hidden.
    cursor() {
        return this.page.evaluate(() => {
            const cursor = document.getElementById('cursor');
            if (cursor.hidden) return null;
            const box = document.getElementById('screen').getBoundingClientRect(), c = cursor.getBoundingClientRect();
            const rgb = getComputedStyle(cursor).backgroundColor.match(/\d+/g).map(Number);
            const blink = cursor.getAnimations().find((a) => a.playState === 'running');
            return {
                col: Math.round((c.left - box.left) / box.width * 40) + 1,
                row: Math.floor((c.top - box.top) / box.height * 25) + 1,
                scanLine: Math.round(((c.top - box.top) / box.height * 400) % 16),
                lines: Math.round(c.height / box.height * 400),
                rgb: (rgb[0] << 16) | (rgb[1] << 8) | rgb[2],
                blinkMs: blink ? blink.effect.getComputedTiming().duration : 0,
            };
        });
    }

    audioLog() { return this.page.evaluate(() => window.tesselmoravine.audioLog.slice()); }
    note(id) { return this.page.evaluate((id) => { const e = document.getElementById(id); return e && !e.hidden ? e.textContent : ''; }, id); }
}

// Where the menu stands, as the terminal and the window show it.
export function menuShown(s) {
    return s.mismatch(2, 14, 'TESSELMORAVINE', 1, 6) ?? s.mismatch(1, 12, '╔════════════════╗', 1, 6) ??
        s.mismatch(4, 19, 'MENU', 1, 6) ?? s.mismatch(10, 13, '1..SMALL PUZZLE', 2, 0) ??
        s.mismatch(12, 13, '2..LARGE PUZZLE', 2, 0) ?? s.mismatch(14, 13, '3..QUIT', 2, 0) ??
        s.mismatch(18, 5, 'SELECT :', 2, 0) ?? true;
}

// The furniture every playing screen has, with the given board frame on row 6.
export function playingShown(frameTop) {
    return (s) => s.mismatch(6, 16, frameTop, 8, 0) ?? s.mismatch(3, 3, 'SCORE', 15, 5) ??
        s.mismatch(4, 2, 'RECORDS', 15, 5) ?? s.mismatch(20, 19, 'COUNT', 10, 5) ??
        s.mismatch(19, 2, 'F1 = HELP', 1, 0) ?? s.mismatch(20, 29, 'F2 = PEEK', 2, 0) ??
        s.mismatch(23, 29, 'Esc = MENU', 1, 0) ?? true;
}
export const LARGE_FRAME = '╔═╦═╦═╦═╦═╗';
export const SMALL_FRAME = '╔═════════╗';

// The move count in its box, as the screen shows it.
export const moveCount = (s) => Number(s.text(22, 20, 4).trim() || 'NaN');
