// The player's aids in the page: the settings control beside the picture and its
// switches acting at once, remembered after a reload; the browser's
// prefers-contrast and prefers-reduced-motion followed until the player sets
// them; the screen's text for a screen reader, read from Chromium's
// accessibility tree.
import { LARGE_FRAME, playingShown } from './lib/game.mjs';
import { sleep } from './lib/browser.mjs';

// The symbol of each colour 1-15 as the font shows it, drawn in black or white on
// the colour; a half block may read back as the other half with the colours turned.
const SYMBOLS = [null, '+', 'x', 'o', '#', '=', '/', '\\', '|', '▀', '▄', '▌', '▐', '■', '░', '*'];
const TURNED = { '▀': '▄', '▄': '▀', '▌': '▐', '▐': '▌' };
const COLOUR_NAMES = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey', 'dark grey',
    'light blue', 'light green', 'light cyan', 'light red', 'light magenta', 'yellow', 'bright white'];

// The large board's 25 squares as page cells.
const LARGE_SQUARES = Array.from({ length: 25 }, (_, k) => ({ row: 7 + 2 * Math.floor(k / 5), col: 17 + 2 * (k % 5) }));

function showsSymbol(cell, colour) {
    if (cell.bad || cell.solid) return false;
    return (cell.ch === SYMBOLS[colour] && cell.bg === colour) || (cell.ch === TURNED[SYMBOLS[colour]] && cell.fg === colour);
}

// The colour whose symbol a cell shows; 0 for the black hole, -1 for anything else.
function symbolColour(cell) {
    if (cell.solid && cell.bg === 0) return 0;
    for (let c = 1; c < 16; ++c) if (showsSymbol(cell, c)) return c;
    return -1;
}

// The board's colours while symbols are off (0 the hole).
function boardColours(s) {
    return LARGE_SQUARES.map(({ row, col }) => s.colour(row, col));
}

// Every square of the board carries its colour's symbol; the hole stays black.
function symbolsOn(colours) {
    return (s) => {
        for (const [k, { row, col }] of LARGE_SQUARES.entries()) {
            const c = colours[k];
            if (c === 0 ? s.colour(row, col) !== 0 : !showsSymbol(s.at(row, col), c)) {
                return `square ${k + 1} at ${row},${col} (colour ${c}) shows ${JSON.stringify(s.at(row, col))}`;
            }
        }
        return true;
    };
}

const switchOf = (name) => `#aids input[data-aid="${name}"]`;
const switches = (game) => game.page.evaluate(() => Object.fromEntries(
    [...document.querySelectorAll('#aids input')].map((i) => [i.dataset.aid, i.checked])));

// The settings file as the page stored it in IndexedDB.
const storedSettings = (game) => game.page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('tesselmoravine', 1);
    request.onsuccess = () => {
        const get = request.result.transaction('files').objectStore('files').get('settings.dat');
        get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result) : null);
        get.onerror = () => resolve(null);
    };
    request.onerror = () => resolve(null);
}));

async function waitUntil(what, condition, timeout = 5000) {
    const end = Date.now() + timeout;
    for (;;) {
        const value = await condition();
        if (value) return value;
        if (Date.now() > end) throw new Error(`${what}: not so`);
        await sleep(40);
    }
}

// The menu and the large playing screen by their texts, whose colours the
// legible setting may have changed; the playing screen's faithful colours are
// checked where legible is off.
async function largeGame(game, { faithful = true } = {}) {
    await game.waitFor('the menu', (s) => s.text(2, 14, 14) === 'TESSELMORAVINE' && s.text(12, 13, 15) === '2..LARGE PUZZLE');
    await game.press('2');
    return game.waitFor('the large playing screen', faithful ? playingShown(LARGE_FRAME)
        : (s) => s.text(6, 16, 11) === LARGE_FRAME && s.text(19, 2, 9) === 'F1 = HELP');
}

// Chromium's accessibility tree: the texts inside the screen reader's region, and
// how the region is announced.
async function readerTexts(page) {
    const cdp = await page.createCDPSession();
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    await cdp.detach();
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const region = nodes.find((n) => n.role?.value === 'region' && n.name?.value === 'The game\'s screen as text');
    if (!region) return null;
    const property = (n, name) => n.properties?.find((p) => p.name === name)?.value?.value;
    const texts = [];
    const walk = (id) => {
        const n = byId.get(id);
        if (!n) return;
        if (n.role?.value === 'StaticText') texts.push(n.name.value);
        for (const child of n.childIds ?? []) walk(child);
    };
    walk(region.nodeId);
    return { texts, live: property(region, 'live') };
}

export function registerAidsTests({ test, check, freshGame }) {
    test('settings-switches', 'the switches beside the picture act at once, F3 turns Symbols, all remembered after a reload', async () => {
        const game = await freshGame();
        const start = await largeGame(game);
        const colours = boardColours(start);
        check(colours.filter((c) => c === 0).length === 1 && colours.every((c) => c !== null), `board ${colours}`);
        check(JSON.stringify(await switches(game)) === '{"symbols":false,"legible":false,"calm":false,"sound":true}',
            `switches at first: ${JSON.stringify(await switches(game))}`);
        // Beside the picture, never over it, closed and open (once the page has laid
        // the picture out again in the room left).
        const placement = () => game.page.evaluate(() => ['screen', 'aids'].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
        const besideThePicture = async () => {
            const [canvas, control] = await placement();
            const over = control.left < canvas.right && control.right > canvas.left && control.top < canvas.bottom && control.bottom > canvas.top;
            return control.width > 0 && !over;
        };
        for (const state of ['closed', 'open']) {
            await waitUntil(`the ${state} control beside the picture: ${JSON.stringify(await placement())}`, besideThePicture, 2000);
            if (state === 'closed') await game.page.click('#aids summary');
        }
        await game.page.click(switchOf('symbols'));
        await game.waitFor('symbols on the board', symbolsOn(colours));
        await game.press('F3');  // the game's own key turns the switch with it
        await game.waitFor('symbols off again', (s) => JSON.stringify(boardColours(s)) === JSON.stringify(colours));
        await waitUntil('the switch off', async () => !(await switches(game)).symbols);
        await game.press('F3');
        await game.waitFor('symbols on by F3', symbolsOn(colours));
        await waitUntil('the switch on', async () => (await switches(game)).symbols);

        // Legible: the dark blue legend on black turns readable.
        await game.page.click(switchOf('legible'));
        await game.waitFor('the legend legible', (s) => s.at(19, 2).fg !== 1 || `F1 legend in ${s.at(19, 2).fg}`);
        // Sound off: a refused key sounds no tone.
        await game.page.click(switchOf('sound'));
        await waitUntil('muted', () => game.page.evaluate(() => window.tesselmoravine.settings().mute));
        const tones = (await game.audioLog()).length;
        await game.press('q');
        await sleep(400);
        check((await game.audioLog()).length === tones, 'a tone sounded with the sound off');
        await game.page.click(switchOf('calm'));
        const stored = await waitUntil('stored', async () => {
            const text = await storedSettings(game);
            return text && /calm=on/.test(text) ? text : null;
        });
        check(/symbols=on/.test(stored) && /legible=on/.test(stored) && /mute=on/.test(stored), `stored: ${stored}`);

        await game.page.reload({ waitUntil: 'load' });
        await largeGame(game, { faithful: false });
        // A new game: every square carries a symbol, one cell is the hole.
        await game.waitFor('symbols after the reload', (s) => {
            const read = LARGE_SQUARES.map(({ row, col }) => symbolColour(s.at(row, col)));
            return (read.every((c) => c >= 0) && read.filter((c) => c === 0).length === 1) || `read ${read}`;
        });
        check(JSON.stringify(await switches(game)) === '{"symbols":true,"legible":true,"calm":true,"sound":false}',
            `switches after the reload: ${JSON.stringify(await switches(game))}`);
        await game.close();
    });

    test('settings-preferences', 'prefers-contrast: more and prefers-reduced-motion turn Legible and Calm on until the player sets them', async () => {
        const emulate = async (page) => {
            const cdp = await page.createCDPSession();
            await cdp.send('Emulation.setEmulatedMedia', { features: [
                { name: 'prefers-contrast', value: 'more' }, { name: 'prefers-reduced-motion', value: 'reduce' }] });
            page.cdpForTest = cdp;
        };
        const game = await freshGame({ before: emulate });
        await largeGame(game, { faithful: false });
        check(JSON.stringify(await switches(game)) === '{"symbols":false,"legible":true,"calm":true,"sound":true}',
            `switches: ${JSON.stringify(await switches(game))}`);
        await game.waitFor('the legend legible', (s) => s.at(19, 2).fg !== 1 || `F1 legend in ${s.at(19, 2).fg}`);
        // The player turns Legible off: it stays off after a reload, Calm still follows.
        await game.page.click('#aids summary');
        await game.page.click(switchOf('legible'));
        await game.waitFor('the faithful legend', (s) => s.has(19, 2, 'F1 = HELP', 1, 0));
        await game.page.reload({ waitUntil: 'load' });
        await largeGame(game);
        check(JSON.stringify(await switches(game)) === '{"symbols":false,"legible":false,"calm":true,"sound":true}',
            `switches after the reload: ${JSON.stringify(await switches(game))}`);
        // The preference gone, Calm follows it; Legible stays the player's.
        await game.page.cdpForTest.send('Emulation.setEmulatedMedia', { features: [
            { name: 'prefers-contrast', value: 'no-preference' }, { name: 'prefers-reduced-motion', value: 'no-preference' }] });
        await waitUntil('calm off', async () => !(await switches(game)).calm);
        check(!(await switches(game)).legible, 'legible turned on');
        await game.close();
    });

    test('screen-reader', 'the accessibility tree holds the screen\'s texts and the board row by row in colour names, the clock not announced', async () => {
        const game = await freshGame();
        const start = await largeGame(game);
        const rows = [0, 1, 2, 3, 4].map((r) => `Board row ${r + 1}: ` + [0, 1, 2, 3, 4].map((c) => {
            const colour = start.colour(7 + 2 * r, 17 + 2 * c);
            return colour === 0 ? 'hole' : COLOUR_NAMES[colour];
        }).join(', '));
        const read = await waitUntil('the reader\'s text', async () => {
            const r = await readerTexts(game.page);
            return r && r.texts.some((t) => t.startsWith('Miniature row 5')) ? r : null;
        });
        check(read.live === 'polite', `region live: ${read.live}`);
        for (const want of [...rows, 'F1 = HELP', 'Esc = MENU']) {
            check(read.texts.some((t) => t.includes(want)), `"${want}" not in ${JSON.stringify(read.texts)}`);
        }
        // Invisible on the page, outside the picture.
        const box = await game.page.evaluate(() => document.getElementById('reader').getBoundingClientRect().toJSON());
        check(box.width <= 1 && box.height <= 1, `reader box ${JSON.stringify(box)}`);
        // The clock's ticks change its line in the tree, kept out of the announcements
        // (written at most every ten seconds, so the wait is that long).
        const lines = () => game.page.evaluate(() => [...document.querySelectorAll('#reader > div')]
            .map((d) => ({ text: d.textContent, live: d.getAttribute('aria-live') ?? 'polite' })));
        const first = (await readerTexts(game.page)).texts.find((t) => /^\d\d:\d\d$/.test(t));
        check(first, `no clock in ${JSON.stringify(read.texts)}`);
        await waitUntil('the clock ticked in the tree', async () => {
            const texts = (await readerTexts(game.page)).texts;
            return !texts.includes(first) && texts.some((t) => /^\d\d:\d\d$/.test(t) && t !== '59:59');
        }, 14000);
        const clock = (await lines()).find((l) => /^\d\d:\d\d$/.test(l.text) && l.text !== '59:59');
        check(clock && clock.live === 'off', `clock line ${JSON.stringify(clock)}`);
        // A move changes the board's lines, announced.
        // Down slides the square above the hole into it; up the one below, for a hole on the top row.
        const holeRow = LARGE_SQUARES.findIndex(({ row, col }) => start.colour(row, col) === 0) / 5 | 0;
        await game.press(holeRow > 0 ? 'ArrowDown' : 'ArrowUp');
        const moved = await waitUntil('the moved board read', async () => {
            const board = (await lines()).filter((l) => l.text.startsWith('Board row'));
            return board.length === 5 && board.some((l, i) => l.text !== rows[i]) ? board : null;
        });
        const changed = moved.filter((l, i) => l.text !== rows[i]);
        check(changed.every((l) => l.live === 'polite'), `moved rows: ${JSON.stringify(changed)}`);
        const tree = (await readerTexts(game.page)).texts;
        check(changed.every((l) => tree.includes(l.text)), `moved rows not in the tree: ${JSON.stringify(tree)}`);
        await game.close();
    });
}
