// The page's tests in headless Chromium (and some in Firefox): the site served
// on the loopback interface and the single file opened from disk, played with
// keys and taps and read back from the canvas cell by cell.
//
//   node run.mjs --list
//   node run.mjs --site DIR --single FILE --font FILE [--case NAME]
//
// --list prints each case's name, one a line (CTest registers one test for each);
// a run plays the named case, or every case, printing one line per case ("ok",
// "FAILED", or "skipped" where its browser is not installed), and exits 1 when
// any failed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, serve, freshProfile, sleep } from './lib/browser.mjs';
import { CGA, GlyphIndex, readFont, readFontBytes } from './lib/screen.mjs';
import { GamePage, LARGE_FRAME, SMALL_FRAME, menuShown, moveCount, playingShown } from './lib/game.mjs';
import { solveSmallPuzzle, readBoard, SMALL } from './lib/solver.mjs';
import { decodePng } from './lib/png.mjs';
import { registerPhoneTests } from './phone.mjs';
import { registerAidsTests } from './aids.mjs';
import { registerHintsTests } from './hints.mjs';
import { registerFirefoxTests, Skip } from './firefox.mjs';

const USAGE = 'usage: node run.mjs --list | --site DIR --single FILE --font FILE [--case NAME]';
const options = {};
for (let i = 2; i < process.argv.length; ++i) {
    const option = process.argv[i].replace(/^--/, '');
    options[option] = option === 'list' ? true : process.argv[++i];
}
if (!options.list) {
    for (const required of ['site', 'single', 'font']) {
        if (!options[required]) {
            console.error(USAGE);
            process.exit(2);
        }
    }
}
const index = options.list ? null : new GlyphIndex(readFont(options.font));
const TICK = 1000 / 18.2;  // milliseconds

function check(condition, message) {
    if (!condition) throw new Error(message);
}

let server, browser;

async function openGame(url, { context = null, viewport = { width: 1024, height: 768 }, before } = {}) {
    const page = await (context ?? browser).newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    if (before) await before(page);
    await page.setViewport(viewport);
    await page.goto(url, { waitUntil: 'load' });
    const game = new GamePage(page, index);
    game.errors = errors;
    return game;
}

// One fresh, isolated profile (its own storage) for a test in the shared browser.
async function freshGame(options) {
    const context = await browser.createBrowserContext();
    const game = await openGame(server.url, { ...options, context });
    game.close = () => context.close();
    return game;
}

// Plays until a square has moved: the first arrow that is not refused.
async function playOneMove(game, press = (key) => game.press(key)) {
    for (const arrow of ['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight']) {
        const before = await game.screen();
        const count = moveCount(before);
        await press(arrow);
        try {
            return await game.waitFor('the move counted', (s) => moveCount(s) === count + 1, 1500);
        } catch { /* refused at the edge: the next arrow */ }
    }
    throw new Error('no arrow moved a square');
}

// The board's cells that changed between two screens (large puzzle: 25 cells).
function changedLargeCells(a, b) {
    const changed = [];
    for (let k = 0; k < 25; ++k) {
        const row = 7 + 2 * Math.floor(k / 5), col = 17 + 2 * (k % 5);
        if (a.colour(row, col) !== b.colour(row, col)) changed.push({ k, from: a.colour(row, col), to: b.colour(row, col) });
    }
    return changed;
}

// Each case under a short name of its own (CTest's test web.browser.NAME) and a
// line saying what it checks; ownBrowser: the case starts the browser it needs
// (the shared Chromium is not started for it).
const tests = [];
const test = (name, what, fn, { ownBrowser = false } = {}) => {
    if (!/^[a-z0-9-]+$/.test(name) || tests.some((t) => t.name === name)) throw new Error(`case name ${name}: lower case, digits and -, once`);
    tests.push({ name, what, fn, ownBrowser });
};

test('menu', 'the title box, the choices and the prompt, every cell a glyph in CGA colours', async () => {
    const game = await freshGame();
    const s = await game.waitFor('the menu', menuShown);
    check(s.bad().length === 0, `cells no glyph explains: ${s.bad().slice(0, 5).join('; ')}`);
    check(s.uneven === 0, `${s.uneven} picture pixels not enlarged evenly`);
    // The underline cursor after the prompt, on the cell's last two scan lines,
    // blinking, in the foreground colour of its cell: a blank left red (4) by the
    // clearing of the page.
    const cursor = await game.cursor();
    check(cursor && cursor.row === 18 && cursor.col === 13 && cursor.scanLine === 14 && cursor.lines === 2 &&
        cursor.rgb === CGA[4] && cursor.blinkMs > 200 && cursor.blinkMs < 1200, `cursor ${JSON.stringify(cursor)}`);
    await game.close();
});

test('large-puzzle', 'playing screen, a move, help page, picture page with Alt+2, time-out, back to the menu', async () => {
    const game = await freshGame();
    await game.waitFor('the menu', menuShown);
    await game.press('2');
    const start = await game.waitFor('the large playing screen', playingShown(LARGE_FRAME));
    check(moveCount(start) === 0, 'the count starts at 0');
    check(start.bad().length === 0, `cells no glyph explains: ${start.bad().slice(0, 5).join('; ')}`);

    const moved = await playOneMove(game);
    const changed = changedLargeCells(start, moved);
    check(changed.length === 2 && changed.some((c) => c.to === 0) && changed.some((c) => c.from === 0) &&
        changed.find((c) => c.to === 0).from === changed.find((c) => c.from === 0).to,
    `a move swaps a square and the hole: ${JSON.stringify(changed)}`);

    await game.press('F1');
    await game.waitForText(1, 1, 'Use the F2 key to view the finished', 2, 0);
    await game.press('F1');
    await game.waitFor('the playing screen again', playingShown(LARGE_FRAME));

    await game.press('2', ['Alt']);  // the picture page, as F2
    await game.waitFor('the picture page', (s) => s.mismatch(3, 3, 'SCORE', 15, 5) !== null && s.mismatch(6, 16, LARGE_FRAME, 8, 0) === null);
    await game.press('F2');
    await game.waitFor('the playing screen again', playingShown(LARGE_FRAME));

    // F9: the clock blinks red and stands still until a key.
    await game.press('F9');
    const held = await game.waitFor('the clock held in blinking red', (s) => s.mismatch(12, 35, ':', 4, 0) ?? true);
    const heldTime = held.text(12, 33, 5);
    await game.waitFor('the blink off phase', (s) => s.colour(12, 35) === 0, 3000);
    await sleep(1200);
    await game.waitFor('the clock still held', (s) => s.text(12, 33, 5) === heldTime);
    await game.press('x');
    await game.waitFor('the clock running in yellow', (s) => s.mismatch(12, 35, ':', 14, 0) ?? true);

    await game.press('Escape');
    await game.waitFor('the menu again', menuShown);
    check(game.errors.length === 0, game.errors.join('; '));
    await game.close();
});

test('browser-keys', 'keys the browser keeps: F1-F12, Ctrl+R, Space, Tab and PageDown neither reload nor scroll', async () => {
    const game = await freshGame();
    await game.waitFor('the menu', menuShown);
    await game.page.evaluate(() => { window.stillHere = true; });
    for (const key of ['F1', 'F3', 'F5', 'F6', 'F7', 'F10', 'F12', 'Space', 'Tab', 'PageDown', 'End', 'Backspace']) await game.press(key);
    await game.press('r', ['Control']);
    await game.press('4');  // a wrong choice: the menu stays
    await sleep(300);
    const state = await game.page.evaluate(() => ({ here: window.stillHere === true, y: window.scrollY, x: window.scrollX }));
    check(state.here && state.x === 0 && state.y === 0, `page reloaded or scrolled: ${JSON.stringify(state)}`);
    await game.waitFor('the menu still', menuShown);
    await game.close();
});

test('small-puzzle-won', 'small puzzle won in the page: celebration tones, verdict, records saved and shown after a reload, a browser restart and in a second tab, whose reset wins', async () => {
    const profile = freshProfile();
    let own = await launch({ profile });
    const open = async () => {
        const page = await own.newPage();
        await page.setViewport({ width: 1024, height: 768 });
        await page.goto(server.url, { waitUntil: 'load' });
        return new GamePage(page, index);
    };
    try {
        let game = await open();
        await game.waitFor('the menu', menuShown);
        await game.press('1');
        const board = await game.waitFor('the small playing screen', playingShown(SMALL_FRAME));
        check(board.mismatch(11, 3, ' 9999', 14, 0) === null, 'the first records are the initial 9999 moves');
        await game.press('F2');
        const picture = await game.waitFor('the picture page', (s) => s.mismatch(3, 3, 'SCORE', 15, 5) !== null);
        const target = readBoard(picture, true);
        await game.press('F2');
        const shown = await game.waitFor('the playing screen', playingShown(SMALL_FRAME));
        const moves = solveSmallPuzzle(readBoard(shown, false), target);
        // Each move seen before the next key: the game holds only fifteen keys ahead,
        // as the PC did, and a page slowed by a busy machine could fall that far behind.
        for (let i = 0; i < moves.length; ++i) {
            await game.press(moves[i]);
            if (i + 1 < moves.length) await game.waitFor(`move ${i + 1}`, (s) => moveCount(s) === i + 1);
        }

        // The celebration, left alone: reading the canvas back costs the page's main
        // thread tens of milliseconds, enough to wake the game after a one-tick tone
        // has ended. So the test waits for the blink passes' tones (4 ticks of 2500 Hz)
        // in the audio log, looking twice a second, before it reads the verdict.
        await game.page.waitForFunction((passes) => window.tesselmoravine.audioLog
            .filter((e) => e.hz === 2500 && e.t1 - e.t0 > 200).length >= passes, { polling: 500, timeout: 30000 },
        SMALL.blinkPasses);
        // The verdict: two records beaten by the first win.
        const verdict = await game.waitFor('the verdict', (s) => s.mismatch(22, 15, 'Esc for MENU', 2, 0) ?? s.mismatch(17, 12, ' CONGRATULATIONS ', 4, 1) ?? true, 30000);
        check(verdict.bad().length === 0, `cells no glyph explains: ${verdict.bad().slice(0, 5).join('; ')}`);

        // The start-up tone, then the sweep up and down and the blink tones, on one timeline.
        const log = (await game.audioLog()).filter((e) => e.hz);
        const startup = log.find((e) => e.hz === 5000);
        check(startup && Math.abs(startup.t1 - startup.t0 - 4 * TICK) < 0.01 && startup.sounding &&
            Math.abs((startup.at1 - startup.at0) * 1000 - 4 * TICK) < 0.01, `start-up tone ${JSON.stringify(startup)}`);
        const sweepStart = log.findIndex((e) => e.hz === SMALL.sweep.low && log[log.indexOf(e) + 1]?.hz === SMALL.sweep.low + SMALL.sweep.step);
        check(sweepStart >= 0, 'the celebration sweep');
        const expected = [];
        for (let f = SMALL.sweep.low; f <= SMALL.sweep.high; f += SMALL.sweep.step) expected.push(f);
        for (let f = expected.at(-1); f >= SMALL.sweep.low; f -= SMALL.sweep.step) expected.push(f);
        const sweep = log.slice(sweepStart, sweepStart + expected.length);
        check(sweep.map((e) => e.hz).join() === expected.join(), `sweep frequencies ${sweep.map((e) => e.hz).join()}`);
        for (let i = 0; i < sweep.length; ++i) {
            const e = sweep[i];
            check(Math.abs(e.t1 - e.t0 - TICK) < 0.01 && Math.abs((e.at1 - e.at0) * 1000 - TICK) < 0.01, `tone ${i} lasts ${e.t1 - e.t0} ms`);
            if (i > 0) check(e.t0 === sweep[i - 1].t1 && e.at0 === sweep[i - 1].at1, `tone ${i} is not back to back`);
        }
        const blinkTones = log.slice(sweepStart + expected.length).filter((e) => e.hz === 2500);
        check(blinkTones.length === SMALL.blinkPasses && blinkTones.every((e) => Math.abs(e.t1 - e.t0 - 4 * TICK) < 0.01),
            `blink-pass tones ${JSON.stringify(blinkTones)}`);

        // Return saves the records and starts a fresh game that shows them.
        await game.press('Enter');
        const movesText = String(moves.length).padStart(5);
        await game.waitFor('the new records', (s) => (playingShown(SMALL_FRAME)(s) === true && s.mismatch(11, 3, movesText, 14, 0)) ?? true);

        await game.page.reload({ waitUntil: 'load' });
        await game.waitFor('the menu after a reload', menuShown);
        await game.press('1');
        await game.waitFor('the records after a reload', (s) => (playingShown(SMALL_FRAME)(s) === true && s.mismatch(11, 3, movesText, 14, 0)) ?? true);
        await own.close();

        own = await launch({ profile });
        game = await open();
        await game.waitFor('the menu after a restart', menuShown);
        await game.press('1');
        await game.waitFor('the records after a browser restart', (s) => (playingShown(SMALL_FRAME)(s) === true && s.mismatch(11, 3, movesText, 14, 0)) ?? true);
        const note = await game.note('storage-note');
        check(note === '', `storage note where storage works: ${note}`);

        // A second tab: its puzzle starts with the first tab's records, and its
        // reset is what the first tab's next game finds: the later write wins.
        const other = await open();
        await other.waitFor('the menu in a second tab', menuShown);
        await other.press('1');
        await other.waitFor('the records in the second tab', (s) => (playingShown(SMALL_FRAME)(s) === true && s.mismatch(11, 3, movesText, 14, 0)) ?? true);
        await other.press('F10');
        await other.waitFor('the records reset', (s) => s.mismatch(11, 3, ' 9999', 14, 0) ?? s.mismatch(16, 3, '59:59', 14, 0) ?? true);
        await game.page.bringToFront();
        await game.press('Escape');
        await game.waitFor('the menu', menuShown);
        await game.press('1');
        await game.waitFor('the reset records in the first tab', (s) => (playingShown(SMALL_FRAME)(s) === true && s.mismatch(11, 3, ' 9999', 14, 0)) ?? true);
        // Each stored file is whole: a record of its file's length.
        const stored = await game.page.evaluate(() => new Promise((resolve) => {
            const request = indexedDB.open('tesselmoravine', 1);
            request.onsuccess = () => {
                const files = {};
                const cursor = request.result.transaction('files').objectStore('files').openCursor();
                cursor.onsuccess = () => {
                    const c = cursor.result;
                    if (!c) return resolve(files);
                    files[c.key] = Array.from(c.value);
                    c.continue();
                };
            };
        }));
        check(stored['smlmove.dat']?.length === 4 && String.fromCharCode(...stored['smlclock.dat'] ?? []) === '59:59',
            `stored files ${JSON.stringify(stored)}`);
    } finally {
        await own.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
});

test('phone', 'portrait fit, the key strip plays a move and opens the help page, a swipe moves, a tap closes help, the strip hides', async () => {
    const game = await freshGame({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
    await game.waitFor('the menu', menuShown);
    const layout = await game.page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const strip = document.getElementById('keys');
        return { left: r.left, width: r.width, height: r.height, top: r.top, strip: !strip.hidden, stripTop: strip.getBoundingClientRect().top };
    });
    check(layout.strip, 'the key strip shows on a touch screen');
    check(Math.abs(layout.width - 390) <= 1 && layout.left <= 0.5, `the picture across the width: ${JSON.stringify(layout)}`);
    check(Math.abs(layout.height - layout.width * 3 / 4) <= 1, `4:3: ${JSON.stringify(layout)}`);
    check(layout.top + layout.height <= layout.stripTop, 'the strip below the picture');
    const tap = async (key) => game.page.tap(`.key-strip button[data-key="${key}"]`);
    await tap('1');
    await game.waitFor('the small playing screen', playingShown(SMALL_FRAME));
    await playOneMove(game, tap);
    // A finger drawn across the board: the arrow of its direction, from where it began.
    const board = await cellCentre(game, 10, 20);
    let swiped = false;
    for (const [dx, dy] of [[0, 60], [0, -60], [60, 0], [-60, 0]]) {
        const count = moveCount(await game.screen());
        await game.page.touchscreen.touchStart(board.x, board.y);
        await game.page.touchscreen.touchMove(board.x + dx / 2, board.y + dy / 2);
        await game.page.touchscreen.touchMove(board.x + dx, board.y + dy);
        await game.page.touchscreen.touchEnd();
        try {
            await game.waitFor('the swipe counted', (s) => moveCount(s) === count + 1, 1500);
            swiped = true;
            break;
        } catch { /* against the edge: the next direction */ }
    }
    check(swiped, 'no swipe moved a square');
    await tap('F1');
    await game.waitForText(1, 1, 'Press F2 to see the finished picture,', 2, 0);
    const anywhere = await cellCentre(game, 12, 20);
    await game.page.touchscreen.tap(anywhere.x, anywhere.y);
    await game.waitFor('the playing screen after a tap', playingShown(SMALL_FRAME));
    await game.page.tap('#strip-toggle');
    check(await game.page.evaluate(() => document.getElementById('keys').hidden && document.getElementById('cross').hidden), 'the strip hides');
    await game.close();
});

// The small board's squares and hole, as the solver reads them.
const smallBoard = async (game) => JSON.stringify(readBoard(await game.screen(), false));

test('phone-swipes', 'a finger drawn down, up, left or right moves the square its arrow key moves (down: the square above the hole slides down)', async () => {
    const game = await freshGame({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
    await game.waitFor('the menu', menuShown);
    await game.press('1');
    await game.waitFor('the small playing screen', playingShown(SMALL_FRAME));
    const from = await cellCentre(game, 10, 20);
    const swipe = async (dx, dy) => {
        await game.page.touchscreen.touchStart(from.x, from.y);
        await game.page.touchscreen.touchMove(from.x + dx / 2, from.y + dy / 2);
        await game.page.touchscreen.touchMove(from.x + dx, from.y + dy);
        await game.page.touchscreen.touchEnd();
    };
    const counted = async (n) => game.waitFor(`move ${n} counted`, (s) => moveCount(s) === n, 1500);
    const tried = [];
    for (const [arrow, back, dx, dy] of [['ArrowDown', 'ArrowUp', 0, 60], ['ArrowUp', 'ArrowDown', 0, -60],
        ['ArrowRight', 'ArrowLeft', 60, 0], ['ArrowLeft', 'ArrowRight', -60, 0]]) {
        const before = await smallBoard(game);
        const count = moveCount(await game.screen());
        await game.press(arrow);
        try {
            await counted(count + 1);
        } catch {
            continue;  // the hole at that edge: no square to move
        }
        const byKey = await smallBoard(game);
        await game.press(back);
        await counted(count + 2);
        check(await smallBoard(game) === before, `${back} did not undo ${arrow}`);
        await swipe(dx, dy);
        await counted(count + 3);
        const bySwipe = await smallBoard(game);
        check(bySwipe === byKey, `the swipe of ${arrow}: ${bySwipe}, the key: ${byKey}`);
        tried.push(arrow);
    }
    check(tried.some((a) => a === 'ArrowDown' || a === 'ArrowUp') && tried.some((a) => a === 'ArrowLeft' || a === 'ArrowRight'),
        `swipes tried: ${tried.join(' ')}`);
    await game.close();
});

test('desktop', 'no key strip, the picture 4:3 between black bars, filling the window', async () => {
    const game = await freshGame({ viewport: { width: 1280, height: 600 } });
    await game.waitFor('the menu', menuShown);
    const layout = await game.page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { ...r.toJSON(), strip: !document.getElementById('keys').hidden || !document.getElementById('cross').hidden, toggle: !document.getElementById('strip-toggle').hidden };
    });
    check(!layout.strip && !layout.toggle, 'no key strip without a touch screen');
    check(Math.abs(layout.width / layout.height - 4 / 3) < 0.01 && layout.height > 560, `4:3 filling the height: ${JSON.stringify(layout)}`);
    check(Math.abs(layout.left - (1280 - layout.width) / 2) <= 1, 'centred between bars');
    await game.close();
});

// The CSS pixel at the middle of page cell row, col.
async function cellCentre(game, row, col) {
    const box = await game.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
    return { x: box.left + (col - 0.5) * box.width / 40, y: box.top + (row - 0.5) * box.height / 25 };
}

// The large board's hole, and a square beside it on the board.
function holeAndNeighbour(s) {
    for (let i = 0; i < 5; ++i) {
        for (let j = 0; j < 5; ++j) {
            if (s.colour(7 + 2 * i, 17 + 2 * j) !== 0) continue;
            const col = j > 0 ? 17 + 2 * (j - 1) : 17 + 2 * (j + 1);
            return { hole: { row: 7 + 2 * i, col: 17 + 2 * j }, square: { row: 7 + 2 * i, col } };
        }
    }
    throw new Error('no hole on the board');
}

test('mouse', 'a click on a menu line chooses it, on a square beside the hole slides it, on F1 = HELP opens help, anywhere closes it', async () => {
    const game = await freshGame();
    await game.waitFor('the menu', menuShown);
    const click = async (row, col) => {
        const p = await cellCentre(game, row, col);
        await game.page.mouse.click(p.x, p.y);
    };
    await click(12, 16);  // "2..LARGE PUZZLE"
    const start = await game.waitFor('the large playing screen', playingShown(LARGE_FRAME));
    const { hole, square } = holeAndNeighbour(start);
    const colour = start.colour(square.row, square.col);
    await click(square.row, square.col);
    const moved = await game.waitFor('the square slid', (s) => moveCount(s) === 1);
    check(moved.colour(hole.row, hole.col) === colour && moved.colour(square.row, square.col) === 0,
        `the square into the hole: ${moved.colour(hole.row, hole.col)} / ${moved.colour(square.row, square.col)}`);
    await click(19, 3);  // "F1 = HELP"
    await game.waitForText(1, 1, 'Use the F2 key to view the finished', 2, 0);
    await click(12, 20);
    await game.waitFor('the playing screen again', playingShown(LARGE_FRAME));
    await game.close();
});

// The CSS pixel at a fraction of page cell row, col: (0, 0) its top left corner,
// (1, 1) its bottom right one; outside it below 0 or above 1.
async function cellPoint(game, row, col, fx, fy) {
    const box = await game.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
    return { x: box.left + (col - 1 + fx) * box.width / 40, y: box.top + (row - 1 + fy) * box.height / 25 };
}

// Record files put into the page's storage as a player's earlier games left them,
// then the page loaded again to read them.
async function withRecords(game, files) {
    await game.page.evaluate((files) => new Promise((resolve, reject) => {
        const request = indexedDB.open('tesselmoravine', 1);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
            const transaction = request.result.transaction('files', 'readwrite');
            for (const [name, bytes] of Object.entries(files)) transaction.objectStore('files').put(new Uint8Array(bytes), name);
            transaction.oncomplete = () => { request.result.close(); resolve(); };
            transaction.onerror = () => reject(transaction.error);
        };
    }), files);
    await game.page.reload({ waitUntil: 'load' });
}

// Nothing the pointer did before has changed the game: a key after it opens help
// and closes it (so every press before it has been taken), and the playing screen
// is as it was.
async function expectUnchanged(game, before, what) {
    await game.press('F1');
    await game.waitForText(1, 1, 'Use the F2 key to view the finished', 2, 0);
    await game.press('F1');
    const after = await game.waitFor('the playing screen again', playingShown(LARGE_FRAME));
    const changed = changedLargeCells(before, after);
    check(moveCount(after) === moveCount(before) && changed.length === 0, `${what} moved a square: ${JSON.stringify(changed)}`);
    check(after.text(11, 3, 5) === before.text(11, 3, 5) && after.text(16, 3, 5) === before.text(16, 3, 5),
        `${what} changed the records box: ${after.text(11, 3, 5)} ${after.text(16, 3, 5)}`);
}

test('mouse-buttons', 'only the left button presses: a right or middle click on a square beside the hole or on F10 = RESET changes nothing', async () => {
    const game = await freshGame();
    await game.waitFor('the menu', menuShown);
    // Records of 300 moves and 12:34, so that a reset would show.
    await withRecords(game, { 'bigmove.dat': [0x2c, 0x01, 0x20, 0x20], 'bigclock.dat': [...Buffer.from('12:34')] });
    await game.waitFor('the menu after the reload', menuShown);
    await game.press('2');
    const start = await game.waitFor('the large playing screen with the records',
        (s) => (playingShown(LARGE_FRAME)(s) === true && s.mismatch(11, 3, '  300', 14, 0)) ?? s.mismatch(16, 3, '12:34', 14, 0) ?? true);
    const { square } = holeAndNeighbour(start);
    const clickAt = async (row, col, button) => {
        const p = await cellCentre(game, row, col);
        await game.page.mouse.click(p.x, p.y, { button });
    };
    for (const button of ['right', 'middle']) {
        await clickAt(square.row, square.col, button);
        await clickAt(23, 3, button);  // "F10 = RESET"
    }
    await expectUnchanged(game, start, 'a right or middle click');
    // The left button on the legend resets the records: the clicks above were on it.
    await clickAt(23, 3, 'left');
    await game.waitFor('the records reset', (s) => s.mismatch(11, 3, ' 9999', 14, 0) ?? s.mismatch(16, 3, '59:59', 14, 0) ?? true);
    await game.close();
});

test('mouse-cell-edges', 'a click just beyond a square\'s share of the board, into the hole\'s or off the hole\'s row, is refused; one just inside it slides the square', async () => {
    const game = await freshGame();
    await game.waitFor('the menu', menuShown);
    await game.press('2');
    const start = await game.waitFor('the large playing screen', playingShown(LARGE_FRAME));
    const { hole, square } = holeAndNeighbour(start);
    // A square's share of the board: its cell and half the frame round it, from half
    // a cell before the cell to half a cell after it, across and down. The edge it
    // shares with the hole's is on the hole's side.
    const SHARE = { from: -0.5, to: 1.5 };
    const OUT = 0.1;  // a tenth of a cell
    const holeRight = hole.col > square.col;
    const towardHole = holeRight ? SHARE.to : SHARE.from, inward = holeRight ? -OUT : OUT;
    const clickAt = async (fx, fy) => {
        const p = await cellPoint(game, square.row, square.col, fx, fy);
        await game.page.mouse.click(p.x, p.y);
    };
    // Beyond the edge toward the hole: the hole's share. Beyond the top and the
    // bottom: a square in neither of the hole's lines, or the outside of the frame.
    for (const [fx, fy] of [[towardHole - inward, 0.5], [0.5, SHARE.from - OUT], [0.5, SHARE.to + OUT]]) {
        await clickAt(fx, fy);
    }
    await expectUnchanged(game, start, 'a click beyond the square\'s share');
    // Just inside that edge, at the bottom of the share: the square.
    const colour = start.colour(square.row, square.col);
    await clickAt(towardHole + inward, SHARE.to - OUT);
    const moved = await game.waitFor('the square slid', (s) => moveCount(s) === 1);
    check(moved.colour(hole.row, hole.col) === colour && moved.colour(square.row, square.col) === 0,
        `the square into the hole: ${moved.colour(hole.row, hole.col)} / ${moved.colour(square.row, square.col)}`);
    await game.close();
});

// Coverage of each stroke along a line of screenshot pixels: runs where the blue
// channel (the title box's blue on brown) rises above nothing, each summed as a
// fraction of the full blue.
function strokes(shot, x0, y0, dx, dy, length) {
    const found = [];
    let run = 0;
    for (let i = 0; i <= length; ++i) {
        const x = Math.round(x0 + dx * i), y = Math.round(y0 + dy * i);
        const blue = i < length ? shot.rgba[(y * shot.width + x) * 4 + 2] / 0xaa : 0;
        if (blue > 0.02) run += blue;
        else if (run > 0) { found.push(run); run = 0; }
    }
    return found;
}

test('sharp-scaling', 'sharp scaling at 900 x 1000 and 1280 x 1024: every stroke of the title box keeps one width', async () => {
    for (const [width, height] of [[900, 1000], [1280, 1024]]) {
        const game = await freshGame({ viewport: { width, height } });
        await game.waitFor('the menu', menuShown);
        const box = await game.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
        const shot = decodePng(await game.page.screenshot({ type: 'png' }));
        const cellWidth = box.width / 40, cellHeight = box.height / 25;
        // The box's sides (║ in columns 12 and 29 of rows 2-4) across, and its top
        // (═ in columns 13-28 of row 1) down, through the middle of each cell.
        const across = [], down = [];
        for (const row of [2, 3, 4]) {
            for (const frac of [0.3, 0.5, 0.7]) {
                for (const col of [12, 29]) {
                    across.push(...strokes(shot, box.left + (col - 1) * cellWidth, box.top + (row - 1 + frac) * cellHeight, 1, 0, Math.ceil(cellWidth)));
                }
            }
        }
        for (let col = 13; col <= 28; ++col) {
            down.push(...strokes(shot, box.left + (col - 0.5) * cellWidth, box.top, 0, 1, Math.ceil(cellHeight)));
        }
        // Nearest-neighbour scaling by a fraction makes some strokes a whole pixel
        // wider than others; linear filtering smears the difference to a fraction.
        for (const [name, widths] of [['sides', across], ['top', down]]) {
            const spread = Math.max(...widths) - Math.min(...widths);
            check(widths.length >= 8 && spread < 0.5, `${width} x ${height}, the ${name}' strokes: ${widths.map((w) => w.toFixed(2)).join(' ')}`);
        }
        await game.close();
    }
});

test('storage-unavailable', 'the game plays and one line says so', async () => {
    const game = await freshGame({
        before: (page) => page.evaluateOnNewDocument(() => {
            Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('denied', 'SecurityError'); } });
        }),
    });
    await game.waitFor('the menu', menuShown);
    await game.press('2');
    await game.waitFor('the large playing screen', playingShown(LARGE_FRAME));
    await playOneMove(game);
    const note = await game.note('storage-note');
    check(/Records are kept only while this page is open/.test(note), `storage note: "${note}"`);
    await game.close();
});

test('single-file', 'single file from file://: the menu and a move', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(pathToFileURL(path.resolve(options.single)).href, { waitUntil: 'load' });
    const game = new GamePage(page, index);
    await game.waitFor('the menu', menuShown);
    await game.press('2');
    await game.waitFor('the large playing screen', playingShown(LARGE_FRAME));
    await playOneMove(game);
    await page.close();
});

// A copy of the site whose wasm has the bytes `find` changed by `damage`, as a
// damaged download would leave an embedded file (or its name, so that the
// program looks for the file in vain).
function damagedSite(what, find, damage) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tesselmoravine-site-'));
    for (const file of fs.readdirSync(options.site)) fs.copyFileSync(path.join(options.site, file), path.join(dir, file));
    const wasmPath = path.join(dir, 'tesselmoravine.wasm');
    const wasm = fs.readFileSync(wasmPath);
    let found = 0;
    for (let at = wasm.indexOf(find); at >= 0; at = wasm.indexOf(find, at + 1), ++found) damage(wasm, at);
    check(found > 0, `${what} not found in the wasm`);
    fs.writeFileSync(wasmPath, wasm);
    return dir;
}

test('damaged-site', 'a missing pattern file ends the puzzle with its own error message, a damaged font with a message', async () => {
    // Every large pattern file's embedded name changed by a letter; the font's
    // header (the build's optimiser keeps no run of zeros, so only up to the first).
    const noPatterns = damagedSite('the pattern files', Buffer.from('/game/bigclr'), (wasm, at) => { wasm[at + 11] ^= 0x20; });
    const font = readFontBytes(options.font);
    const noFont = damagedSite('the font', font.subarray(0, 4), (wasm, at) => { wasm[at] ^= 0xff; });
    const patternServer = await serve(noPatterns), fontServer = await serve(noFont);
    try {
        let game = await openGame(patternServer.url);
        await game.waitFor('the menu', menuShown);
        await game.press('2');
        await game.waitFor('the error message', (s) => s.text(1, 1, 36) === 'UNDEFINED ERROR, terminating program', 5000);
        await game.page.waitForFunction(() => window.tesselmoravine.ended !== null, { timeout: 10000 });
        await game.page.close();

        game = await openGame(fontServer.url);
        await game.page.waitForFunction(() => !document.getElementById('fault').hidden, { timeout: 5000 });
        const text = await game.page.evaluate(() => document.getElementById('fault').textContent);
        check(/font/i.test(text), `fault message: ${text}`);
        await game.page.close();
    } finally {
        patternServer.close();
        fontServer.close();
        fs.rmSync(noPatterns, { recursive: true, force: true });
        fs.rmSync(noFont, { recursive: true, force: true });
    }
});

registerPhoneTests({ test, check, freshGame, openGame, options });
registerAidsTests({ test, check, freshGame });
registerHintsTests({ test, check, freshGame });
registerFirefoxTests({ test, check, getServer: () => server, options, index, playOneMove, holeAndNeighbour });

// --- the run ---------------------------------------------------------------------------
if (options.list) {
    for (const t of tests) console.log(t.name);
    process.exit(0);
}
const selected = options.case === undefined ? tests : tests.filter((t) => t.name === options.case);
if (!selected.length) {
    console.error(`no case named ${options.case}; --list names them`);
    process.exit(2);
}
let failed = 0;
server = await serve(options.site);
if (selected.some((t) => !t.ownBrowser)) browser = await launch();
for (const t of selected) {
    const started = Date.now();
    try {
        await t.fn();
        console.log(`ok      ${t.name}: ${t.what} (${Date.now() - started} ms)`);
    } catch (e) {
        if (e instanceof Skip) {
            console.log(`skipped ${t.name}: ${e.message}`);
            continue;
        }
        ++failed;
        console.log(`FAILED  ${t.name}: ${t.what} (${Date.now() - started} ms)\n${String(e.stack || e).replace(/^/gm, '        ')}`);
    }
}
if (browser) {
    await browser.close();
    fs.rmSync(browser.profile, { recursive: true, force: true });
}
server.close();
process.exit(failed ? 1 : 0);
