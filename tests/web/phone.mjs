// The page on a phone: taps anywhere in a square's pitch, swipes from anywhere,
// the thumb layouts, the end and "Play again", a hidden page's time-out, records
// kept at the verdict, exported and imported, storage that never answers or
// holds what it should not, and the site installed and playing offline.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, sleep } from './lib/browser.mjs';
import { LARGE_FRAME, SMALL_FRAME, menuShown, moveCount, playingShown } from './lib/game.mjs';
import { readBoard, solveSmallPuzzle } from './lib/solver.mjs';
import { solveLargePuzzle } from './lib/largesolver.mjs';
import { useFastClock } from './lib/fastclock.mjs';

export const PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The two boards: side x side squares of `size` page cells, `pitch` cells apart,
// the first at row 7, column 17; the frame one cell thick round them.
const BOARDS = {
    large: { side: 5, size: 1, pitch: 2, key: '2', frame: LARGE_FRAME },
    small: { side: 3, size: 3, pitch: 3, key: '1', frame: SMALL_FRAME },
};

// Board index (0-based, row by row) of the hole: the black square.
function holeOf(s, board) {
    for (let k = 0; k < board.side * board.side; ++k) {
        const row = 7 + board.pitch * Math.floor(k / board.side), col = 17 + board.pitch * (k % board.side);
        if (s.colour(row, col) === 0) return k;
    }
    throw new Error('no hole on the board');
}

// The pitch of square k in page-cell units from the page's top left (column c
// spans c - 1 to c): its cells, with half the frame between it and a neighbour
// and half the outer frame.
function pitchOf(board, k) {
    const i = Math.floor(k / board.side), j = k % board.side;
    const gap = (board.pitch - board.size) / 2;
    const span = (index, first) => {
        const start = first - 1 + board.pitch * index, end = start + board.size;
        return [start - (index === 0 ? 0.5 : gap), end + (index === board.side - 1 ? 0.5 : gap)];
    };
    const [top, bottom] = span(i, 7), [left, right] = span(j, 17);
    return { top, bottom, left, right };
}

// Nine points of a pitch: its middle, the middles of its edges and its corners,
// each just inside.
function ninePoints(p, inset = 0.12) {
    const xs = [p.left + inset, (p.left + p.right) / 2, p.right - inset];
    const ys = [p.top + inset, (p.top + p.bottom) / 2, p.bottom - inset];
    return ys.flatMap((y) => xs.map((x) => ({ x, y })));
}

async function canvasBox(game) {
    return game.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
}

const toClient = (box, point) => ({ x: box.left + point.x * box.width / 40, y: box.top + point.y * box.height / 25 });

// Waits for what a tap or swipe should do: a refusal's tone, or the count and hole given.
async function expectOutcome(game, board, tonesBefore, want, what) {
    if (want === null) {
        await game.page.waitForFunction((n) => window.tesselmoravine.audioLog.slice(n).some((e) => e.hz === 2500),
            { timeout: 3000, polling: 20 }, tonesBefore).catch(() => { throw new Error(`${what}: no refusal`); });
        return;
    }
    return game.waitFor(what, (s) => (moveCount(s) === want.count && holeOf(s, board) === want.hole) ||
        `count ${moveCount(s)} hole ${holeOf(s, board)}, want ${JSON.stringify(want)}`, 5000);
}

const toneCount = (game) => game.page.evaluate(() => window.tesselmoravine.audioLog.length);

export function registerPhoneTests({ test, check, freshGame, openGame, getServer, options, launchBrowser }) {
    // Every square of both boards, upright and lying: a tap at nine points of its
    // pitch counts as that square: the line up to the hole slides (the hole ends
    // where the tap was), or, off the hole's lines, the refusal's tone.
    for (const [name, board] of Object.entries(BOARDS)) {
        for (const [shape, viewport] of [['portrait', PORTRAIT], ['landscape', LANDSCAPE]]) {
            test(`pitch-${name}-${shape}`, `${name} board at ${viewport.width} x ${viewport.height}: taps at nine points of every square's pitch slide its line`, async () => {
                // Each tap costs the game a tone's pause (a refusal's or a move's): on the fast clock.
                const game = await freshGame({ viewport, before: (page) => useFastClock(page) });
                await game.waitFor('the menu', menuShown);
                await game.page.tap(`.key-strip button[data-key="${board.key}"]`);
                const s = await game.waitFor('the playing screen', playingShown(board.frame));
                const box = await canvasBox(game);
                let count = moveCount(s), hole = holeOf(s, board);
                for (let k = 0; k < board.side * board.side; ++k) {
                    for (const point of ninePoints(pitchOf(board, k))) {
                        const at = toClient(box, point);
                        const sameRow = Math.floor(k / board.side) === Math.floor(hole / board.side);
                        const sameCol = k % board.side === hole % board.side;
                        let want = null;
                        if (k !== hole && (sameRow || sameCol)) {
                            const distance = sameRow ? Math.abs(k % board.side - hole % board.side)
                                : Math.abs(Math.floor(k / board.side) - Math.floor(hole / board.side));
                            want = { count: count + distance, hole: k };
                        }
                        const tones = await toneCount(game);
                        await game.page.touchscreen.tap(at.x, at.y);
                        await expectOutcome(game, board, tones, want,
                            `square ${k + 1} tapped at ${point.x.toFixed(2)},${point.y.toFixed(2)} with the hole in ${hole + 1}`);
                        if (want) ({ count, hole } = want);
                    }
                }
                check(game.errors.length === 0, game.errors.join('; '));
                await game.close();
            });
        }
    }

    // A swipe is the arrow of its direction whether it starts on the black, on
    // the frame or on a square; a long one is still one move.
    test('swipes-anywhere', 'swipes from the black, the frame and a square, short and long, each one move', async () => {
        const game = await freshGame({ viewport: PORTRAIT });
        await game.waitFor('the menu', menuShown);
        await game.page.tap('.key-strip button[data-key="2"]');
        let s = await game.waitFor('the playing screen', playingShown(LARGE_FRAME));
        const board = BOARDS.large;
        const box = await canvasBox(game);
        const starts = [{ x: 1.5, y: 1.5, what: 'the black' }, { x: 15.5, y: 5.5, what: 'the frame' },
            { x: 16.5, y: 6.5, what: 'a square' }, { x: 36, y: 24, what: 'the black' }];
        for (const [n, start] of starts.entries()) {
            const hole = holeOf(s, board), row = Math.floor(hole / 5), col = hole % 5;
            // A swipe right brings the square left of the hole into it, and so on.
            const moves = [['right', col > 0, hole - 1, [1, 0]], ['left', col < 4, hole + 1, [-1, 0]],
                ['down', row > 0, hole - 5, [0, 1]], ['up', row < 4, hole + 5, [0, -1]]];
            const [direction, , newHole, [dx, dy]] = moves.find((m) => m[1]);
            const length = n % 2 ? 250 : 40;  // CSS pixels
            const from = toClient(box, start);
            const count = moveCount(s);
            await game.page.touchscreen.touchStart(from.x, from.y);
            await game.page.touchscreen.touchMove(from.x + dx * length / 2, from.y + dy * length / 2);
            await game.page.touchscreen.touchMove(from.x + dx * length, from.y + dy * length);
            await game.page.touchscreen.touchEnd();
            s = await game.waitFor(`a swipe ${direction} of ${length} px from ${start.what}`,
                (t) => (moveCount(t) === count + 1 && holeOf(t, board) === newHole) || `count ${moveCount(t)}`, 3000);
            await sleep(300);
            check(moveCount(await game.screen()) === count + 1, 'one move a swipe');
        }
        await game.close();
    });

    // Read from the page: the arrows at least 56 x 56, the other keys and "Hide
    // keys" at least 44 tall and named as the keys, none over the picture; lying,
    // the picture at least 85 % of the height with nothing above or below it.
    for (const [shape, viewport] of [['portrait', PORTRAIT], ['landscape', LANDSCAPE]]) {
        test(`keys-${shape}`, `the keys at ${viewport.width} x ${viewport.height}: sizes, names, none over the picture, F3 and F4 reach the game`, async () => {
            const game = await freshGame({ viewport });
            await game.waitFor('the menu', menuShown);
            const layout = await game.page.evaluate(() => {
                const rect = (e) => e.getBoundingClientRect().toJSON();
                const buttons = [...document.querySelectorAll('.key-strip button, #strip-toggle, #export-records, #import-records')]
                    .map((b) => ({ key: b.dataset.key || b.id, label: b.getAttribute('aria-label') || b.textContent, ...rect(b) }));
                return { picture: rect(document.getElementById('screen')), buttons,
                    touchAction: getComputedStyle(document.querySelector('#keys button')).touchAction,
                    overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY };
            });
            const p = layout.picture;
            const LABELS = { F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F9: 'F9', F10: 'F10', Escape: 'Esc', Enter: 'Return',
                1: '1', 2: '2', 3: '3', ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right' };
            for (const key of Object.keys(LABELS)) check(layout.buttons.some((b) => b.key === key && b.label === LABELS[key]), `no ${key} key labelled ${LABELS[key]}`);
            for (const b of layout.buttons) {
                const arrow = b.key.startsWith('Arrow');
                check(b.height >= (arrow ? 56 : 44) - 0.01 && (!arrow || b.width >= 55.99), `${b.key} is ${b.width} x ${b.height}`);
                const overlaps = b.left < p.right && b.right > p.left && b.top < p.bottom && b.bottom > p.top;
                check(!overlaps, `${b.key} over the picture: ${JSON.stringify(b)} / ${JSON.stringify(p)}`);
                check(b.bottom <= viewport.height + 0.5 && b.right <= viewport.width + 0.5, `${b.key} off the screen: ${JSON.stringify(b)}`);
            }
            check(layout.touchAction === 'manipulation', `keys' touch-action ${layout.touchAction}`);
            check(layout.overscroll === 'none', `overscroll-behavior ${layout.overscroll}`);
            if (shape === 'portrait') {
                check(p.top <= 0.5 && Math.abs(p.width - viewport.width) <= 1, `the picture across the top: ${JSON.stringify(p)}`);
            } else {
                check(p.height >= 0.85 * viewport.height, `the picture ${p.height} of ${viewport.height} high`);
                const cross = layout.buttons.filter((b) => b.key.startsWith('Arrow')), others = layout.buttons.filter((b) => !b.key.startsWith('Arrow'));
                check(cross.every((b) => b.right <= p.left) && others.every((b) => b.left >= p.right),
                    'the cross on one side of the picture and the other keys on the other');
            }
            // F3 and F4 reach the game at play: it answers each with a tone or a
            // change of the board (its squares' symbols).
            await game.page.tap('.key-strip button[data-key="2"]');
            await game.waitFor('the playing screen', playingShown(LARGE_FRAME));
            const boardText = (t) => [7, 9, 11, 13, 15].map((row) => t.text(row, 17, 9)).join('/');
            for (const key of ['F3', 'F4']) {
                const tones = await toneCount(game), board = boardText(await game.screen());
                await game.page.tap(`.key-strip button[data-key="${key}"]`);
                const end = Date.now() + 3000;
                let answered = false;
                while (!answered && Date.now() < end) {
                    answered = (await toneCount(game)) > tones || boardText(await game.screen()) !== board;
                    if (!answered) await sleep(40);
                }
                check(answered, `${key} did not reach the game`);
            }
            await game.close();
        });
    }

    test('end-play-again', 'choice 3 shows the end with "Play again", which starts the menu without a reload', async () => {
        const game = await freshGame({ viewport: PORTRAIT });
        await game.waitFor('the menu', menuShown);
        await game.page.evaluate(() => { window.sameDocument = true; });
        await game.page.tap('.key-strip button[data-key="3"]');
        await game.page.waitForFunction(() => !document.getElementById('end-panel').hidden, { timeout: 5000 });
        const end = await game.page.evaluate(() => ({ text: document.getElementById('end-panel').textContent,
            frame: document.getElementById('frame').hidden, status: window.tesselmoravine.ended }));
        check(/has ended/.test(end.text) && /Play again/.test(end.text) && end.frame && end.status === 0, `the end: ${JSON.stringify(end)}`);
        await game.page.tap('#play-again');
        await game.waitFor('the menu again', menuShown);
        await game.page.tap('.key-strip button[data-key="1"]');
        await game.waitFor('the small puzzle', playingShown(SMALL_FRAME));
        check(await game.page.evaluate(() => window.sameDocument === true && window.tesselmoravine.ended === null), 'the page was reloaded');
        await game.close();
    });

    // The page out of sight for 10 s in the middle of a game: the clock stands
    // still, and the player comes back to the time-out, which a key ends.
    test('hidden-time-out', 'the clock unchanged across 10 s hidden, the time-out screen on return', async () => {
        const game = await freshGame({
            viewport: PORTRAIT,
            before: (page) => page.evaluateOnNewDocument(() => {
                let state = 'visible';
                Object.defineProperty(document, 'visibilityState', { get: () => state });
                Object.defineProperty(document, 'hidden', { get: () => state === 'hidden' });
                window.setVisibility = (s) => { state = s; document.dispatchEvent(new Event('visibilitychange')); };
            }),
        });
        await game.waitFor('the menu', menuShown);
        await game.page.tap('.key-strip button[data-key="2"]');
        await game.waitFor('the playing screen', playingShown(LARGE_FRAME));
        await game.waitFor('the clock at 00:02', (s) => s.text(12, 33, 5) >= '00:02', 5000);
        await game.page.evaluate(() => window.setVisibility('hidden'));
        // The time-out's clock blinks: read in its shown phase.
        const held = (await game.waitFor('the clock held', (s) => (s.mismatch(12, 35, ':', 4, 0) === null) || 'not red', 3000)).text(12, 33, 5);
        await sleep(10000);
        await game.page.evaluate(() => window.setVisibility('visible'));
        const back = await game.waitFor('the time-out: the clock in blinking red', (s) => s.mismatch(12, 35, ':', 4, 0) ?? true, 3000);
        check(back.text(12, 33, 5) === held, `the clock went from ${held} to ${back.text(12, 33, 5)}`);
        await game.page.tap('.key-strip button[data-key="F1"]');  // any key ends it, and is tested on
        await game.waitForText(1, 1, 'Use the F2 key to view the finished', 2, 0);
        await game.close();
    });

    // A small puzzle won by taps alone; a reload at the verdict keeps its records.
    test('records-at-verdict', 'a game won by taps: its records shown after a reload at the verdict', async () => {
        // What comes after the celebration, on the fast clock (small-puzzle-won sits through it).
        const game = await freshGame({ viewport: PORTRAIT, before: (page) => useFastClock(page) });
        await game.waitFor('the menu', menuShown);
        await game.page.tap('.key-strip button[data-key="1"]');
        await game.waitFor('the playing screen', playingShown(SMALL_FRAME));
        await game.page.tap('.key-strip button[data-key="F2"]');
        const picture = await game.waitFor('the picture page', (s) => s.mismatch(3, 3, 'SCORE', 15, 5) !== null);
        const target = readBoard(picture, true);
        await game.page.tap('.key-strip button[data-key="F2"]');
        const shown = await game.waitFor('the playing screen', playingShown(SMALL_FRAME));
        const arrows = solveSmallPuzzle(readBoard(shown, false), target);
        const box = await canvasBox(game);
        let hole = holeOf(shown, BOARDS.small);
        // An arrow moves the square on the other side of the hole into it: a tap there.
        const FROM = { ArrowDown: -3, ArrowUp: 3, ArrowRight: -1, ArrowLeft: 1 };
        for (const [n, arrow] of arrows.entries()) {
            const square = hole + FROM[arrow];
            const p = pitchOf(BOARDS.small, square);
            const at = toClient(box, { x: p.left + 0.3, y: p.bottom - 0.3 });  // near a corner, not the middle
            await game.page.touchscreen.tap(at.x, at.y);
            if (n < arrows.length - 1) await game.waitFor(`move ${n + 1}`, (s) => moveCount(s) === n + 1, 3000);
            hole = square;
        }
        await game.page.waitForFunction(() => window.tesselmoravine.audioLog.some((e) => e.hz === 1500 - 30), { timeout: 10000 });
        await game.waitFor('the verdict', (s) => s.mismatch(22, 15, 'Esc for MENU', 2, 0) ?? true, 30000);
        await game.page.reload({ waitUntil: 'load' });
        await game.waitFor('the menu after a reload', menuShown);
        await game.page.tap('.key-strip button[data-key="1"]');
        const movesText = String(arrows.length).padStart(5);
        await game.waitFor('the records after the reload', (s) => (playingShown(SMALL_FRAME)(s) === true && s.mismatch(11, 3, movesText, 14, 0)) ?? true);
        await game.close();
    });

    // A large puzzle won on the phone by taps alone, its way home found by the
    // test's own solver; each run of one arrow is one tap on the square at the far
    // end of the line (the whole line slides), at a point of its pitch that changes
    // from tap to tap. A reload at the verdict keeps the records.
    test('large-won-by-touch', 'a large puzzle won by taps at 390 x 844: its records shown after a reload at the verdict', async () => {
        // The taps on the way home on the fast clock; the last one, and the
        // celebration it starts, in real time: the page's real-time large celebration.
        const game = await freshGame({ viewport: PORTRAIT, before: (page) => useFastClock(page) });
        const board = BOARDS.large;
        await game.waitFor('the menu', menuShown);
        await game.page.tap('.key-strip button[data-key="2"]');
        const shown = await game.waitFor('the playing screen', playingShown(LARGE_FRAME));
        // The finished picture from the miniature beside the board, small squares
        // (cell 25 is the hole's).
        const picture = [];
        for (let k = 0; k < 24; ++k) {
            const cell = shown.at(3 + Math.floor(k / 5), 33 + (k % 5));
            check(!cell.bad && cell.ch !== ' ', `miniature cell ${k + 1}: ${JSON.stringify(cell)}`);
            picture.push(cell.solid ? cell.bg : cell.fg);
        }
        const squares = [];
        for (let k = 0; k < 25; ++k) squares.push(shown.colour(7 + 2 * Math.floor(k / 5), 17 + 2 * (k % 5)) || null);
        const arrows = solveLargePuzzle(squares, picture);
        const runs = [];
        for (const arrow of arrows) {
            if (runs.length && runs.at(-1).arrow === arrow) ++runs.at(-1).length;
            else runs.push({ arrow, length: 1 });
        }
        const box = await canvasBox(game);
        const FROM = { ArrowDown: -5, ArrowUp: 5, ArrowRight: -1, ArrowLeft: 1 };
        let hole = holeOf(shown, board), count = 0;
        for (const [n, { arrow, length }] of runs.entries()) {
            const square = hole + FROM[arrow] * length;
            const points = ninePoints(pitchOf(board, square));
            const at = toClient(box, points[n % points.length]);
            if (n === runs.length - 1) await game.page.evaluate(() => window.setGameClockScale(1));
            await game.page.touchscreen.tap(at.x, at.y);
            count += length;
            if (n < runs.length - 1) {
                await game.waitFor(`tap ${n + 1} of ${runs.length}: ${length} x ${arrow}`,
                    (s) => (moveCount(s) === count && holeOf(s, board) === square) || `count ${moveCount(s)}`, 5000);
            }
            hole = square;
        }
        // Half a minute of celebration: looked at four times a second.
        await game.waitFor('the verdict', (s) => s.mismatch(22, 15, 'Esc for MENU', 2, 0) ?? true, 90000, 250);
        await game.page.reload({ waitUntil: 'load' });
        await game.waitFor('the menu after a reload', menuShown);
        await game.page.tap('.key-strip button[data-key="2"]');
        const movesText = String(arrows.length).padStart(5);
        const after = await game.waitFor('the records after the reload',
            (s) => (playingShown(LARGE_FRAME)(s) === true && s.mismatch(11, 3, movesText, 14, 0)) ?? true);
        check(/^\d\d:\d\d$/.test(after.text(16, 3, 5)) && after.text(16, 3, 5) !== '59:59', `the time record ${after.text(16, 3, 5)}`);
        await game.close();
    });

    // The records of one browser exported and imported into another; a damaged,
    // foreign or oversized file refused with nothing changed.
    test('export-import', 'export and import round trip; damaged, foreign and oversized imports refused, nothing changed', async () => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tesselmoravine-export-'));
        const records = { 'bigmove.dat': [57, 0, 32, 32], 'bigclock.dat': [...Buffer.from('03:21')] };
        try {
            const first = await freshGame({ viewport: PORTRAIT });
            await first.waitFor('the menu', menuShown);
            await first.page.evaluate((files) => new Promise((resolve) => {
                const request = indexedDB.open('tesselmoravine', 1);
                request.onsuccess = () => {
                    const t = request.result.transaction('files', 'readwrite');
                    for (const [name, bytes] of Object.entries(files)) t.objectStore('files').put(new Uint8Array(bytes), name);
                    t.oncomplete = resolve;
                };
            }), records);
            const session = await first.page.browser().target().createCDPSession();
            await session.send('Browser.setDownloadBehavior',
                { behavior: 'allow', downloadPath: dir, browserContextId: first.page.browserContext().id });
            await first.page.click('#export-records');
            const exported = path.join(dir, 'tesselmoravine-records.json');
            for (let i = 0; i < 100 && !fs.existsSync(exported); ++i) await sleep(50);
            check(fs.existsSync(exported), 'nothing downloaded');
            const text = fs.readFileSync(exported, 'utf8');
            check(text.length < 1024, `the export is ${text.length} bytes`);
            await first.close();

            const second = await freshGame({ viewport: PORTRAIT });
            await second.waitFor('the menu', menuShown);
            const upload = async (name, content) => {
                const file = path.join(dir, name);
                fs.writeFileSync(file, content);
                await second.page.evaluate(() => { document.getElementById('records-note').textContent = ''; });
                const input = await second.page.$('#import-file');
                await input.uploadFile(file);
                await second.page.waitForFunction(() => document.getElementById('records-note').textContent !== '', { timeout: 5000 });
                return second.note('records-note');
            };
            check(/imported/.test(await upload('good.json', text)), 'the good file not imported');
            await second.page.tap('.key-strip button[data-key="2"]');
            const recordsShown = (s) => (playingShown(LARGE_FRAME)(s) === true && (s.mismatch(11, 3, '   57', 14, 0) ?? s.mismatch(16, 3, '03:21', 14, 0))) ?? true;
            await second.waitFor('the imported records', recordsShown);
            const refusals = [
                ['damaged.json', text.slice(0, text.length - 9), /damaged/],
                ['foreign.json', JSON.stringify({ format: 'other-game', version: 1, files: { 'bigmove.dat': 'AAAA' } }), /not a TESSELMORAVINE/],
                ['alien-file.json', text.replace('bigclock.dat', 'bigclr1.dat'), /does not keep/],
                ['oversized.json', text + ' '.repeat(5000), /too large/],
                ['long-record.json', JSON.stringify({ ...JSON.parse(text), files: { 'bigmove.dat': Buffer.alloc(400).toString('base64') } }), /damaged/],
            ];
            for (const [name, content, message] of refusals) {
                const said = await upload(name, content);
                check(message.test(said), `${name}: "${said}"`);
            }
            await second.page.tap('.key-strip button[data-key="Escape"]');
            await second.waitFor('the menu', menuShown);
            await second.page.tap('.key-strip button[data-key="2"]');
            await second.waitFor('the records unchanged', recordsShown);
            await second.close();
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    });

    test('storage-never-answers', 'an IndexedDB open that never answers: the menu all the same, records in memory, one line', async () => {
        const game = await freshGame({
            before: (page) => page.evaluateOnNewDocument(() => {
                indexedDB.open = () => ({});  // a request whose events never come
            }),
        });
        await game.waitFor('the menu', menuShown, 8000);
        await game.press('1');
        await game.waitFor('the small puzzle', playingShown(SMALL_FRAME));
        const note = await game.note('storage-note');
        check(/Records are kept only while this page is open/.test(note), `storage note: "${note}"`);
        await game.close();
    });

    test('storage-kept-names', 'stored pattern files and an overlong record are ignored: the built-in pictures and records play', async () => {
        const game = await freshGame();
        await game.waitFor('the menu', menuShown);
        await game.page.evaluate(() => new Promise((resolve) => {
            const request = indexedDB.open('tesselmoravine', 1);
            request.onsuccess = () => {
                const t = request.result.transaction('files', 'readwrite');
                for (let n = 1; n <= 7; ++n) t.objectStore('files').put(new TextEncoder().encode('garbage'), `smlclr${n}.dat`);
                t.objectStore('files').put(new Uint8Array(1 << 20), 'smlmove.dat');
                t.oncomplete = resolve;
            };
        }));
        await game.page.reload({ waitUntil: 'load' });
        await game.waitFor('the menu', menuShown);
        await game.press('1');
        const s = await game.waitFor('the small puzzle with its own pictures and records', (t) => (playingShown(SMALL_FRAME)(t) === true && t.mismatch(11, 3, ' 9999', 14, 0)) ?? true);
        check(readBoard(s, false).length === 9, 'the board');
        await game.close();
    });

    // Installable, offline, and a new version announced in one line.
    test('offline-install', 'installability, the worker ready, a reload with the server stopped plays, a new version announced', async () => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tesselmoravine-site-'));
        for (const file of fs.readdirSync(options.site)) fs.copyFileSync(path.join(options.site, file), path.join(dir, file));
        let server = await serve(dir);
        const port = new URL(server.url).port;
        try {
            const game = await openGame(server.url, { viewport: PORTRAIT, context: null });
            await game.waitFor('the menu', menuShown);
            await game.page.evaluate(() => navigator.serviceWorker.ready);
            const session = await game.page.createCDPSession();
            const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
            check(installabilityErrors.length === 0, `installability: ${JSON.stringify(installabilityErrors)}`);
            const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'manifest.webmanifest'), 'utf8'));
            check(manifest.display === 'standalone' && manifest.background_color === '#000000' && manifest.theme_color === '#000000' &&
                manifest.orientation === 'any' && manifest.icons.some((i) => i.purpose === 'maskable'), 'the manifest');

            server.close();
            await sleep(200);
            await game.page.reload({ waitUntil: 'load' });
            await game.waitFor('the menu with no server', menuShown);
            await game.page.tap('.key-strip button[data-key="2"]');
            await game.waitFor('the large puzzle offline', playingShown(LARGE_FRAME));

            // A new version of the site on the same address.
            fs.appendFileSync(path.join(dir, 'sw.js'), '\n// a new version\n');
            server = await serve(dir, Number(port));
            await game.page.reload({ waitUntil: 'load' });
            await game.page.waitForFunction(() => !document.getElementById('version-note').hidden, { timeout: 15000 })
                .catch(() => { throw new Error('no new version announced'); });
            await game.waitFor('the menu still playing', menuShown);
            await game.page.close();
        } finally {
            server.close();
            fs.rmSync(dir, { recursive: true, force: true });
        }
    });
}
