// The page in a second engine: Debian's Firefox ESR, spoken to over WebDriver
// BiDi. The menu, a key, a tap and a click, each over http and from the single
// file opened from disk, each in a Firefox of its own. Where no Firefox is
// installed, the cases say so and are skipped.
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { findFirefox, launchFirefox } from './lib/browser.mjs';
import { GamePage, LARGE_FRAME, menuShown, moveCount, playingShown } from './lib/game.mjs';

// Thrown by a case that cannot run here; the runner reports it as skipped.
export class Skip extends Error {}

// The page cell's middle, in CSS pixels of the page.
async function cellCentre(game, row, col) {
    const box = await game.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
    return { x: box.left + (col - 0.5) * box.width / 40, y: box.top + (row - 0.5) * box.height / 25 };
}

export function registerFirefoxTests({ test, check, getServer, options, index, playOneMove, holeAndNeighbour }) {
    // A square beside the hole pressed by press(x, y): it slides into the hole, one move.
    async function slideBesideHole(game, press) {
        const start = await game.waitFor('the large playing screen', playingShown(LARGE_FRAME));
        const { hole, square } = holeAndNeighbour(start);
        const colour = start.colour(square.row, square.col);
        const at = await cellCentre(game, square.row, square.col);
        await press(at.x, at.y);
        const moved = await game.waitFor('the square slid', (s) => moveCount(s) === moveCount(start) + 1);
        check(moved.colour(hole.row, hole.col) === colour && moved.colour(square.row, square.col) === 0,
            `the square into the hole: ${moved.colour(hole.row, hole.col)} / ${moved.colour(square.row, square.col)}`);
    }

    const CASES = {
        menu: ['the menu, every cell a glyph in CGA colours', async (game) => {
            const s = await game.waitFor('the menu', menuShown, 20000);
            check(s.bad().length === 0, `cells no glyph explains: ${s.bad().slice(0, 5).join('; ')}`);
        }],
        key: ['2 opens the large puzzle, an arrow moves a square', async (game) => {
            await game.waitFor('the menu', menuShown, 20000);
            await game.press('2');
            await game.waitFor('the large playing screen', playingShown(LARGE_FRAME));
            await playOneMove(game);
        }],
        tap: ['a finger\'s tap on a square beside the hole slides it', async (game) => {
            await game.waitFor('the menu', menuShown, 20000);
            await game.press('2');
            await slideBesideHole(game, (x, y) => game.page.touchscreen.tap(x, y));
        }],
        click: ['a click on "2..LARGE PUZZLE" chooses it, one on a square beside the hole slides it', async (game) => {
            await game.waitFor('the menu', menuShown, 20000);
            const line = await cellCentre(game, 12, 16);
            await game.page.mouse.click(line.x, line.y);
            await slideBesideHole(game, (x, y) => game.page.mouse.click(x, y));
        }],
    };
    const ORIGINS = {
        http: () => getServer().url,
        file: () => pathToFileURL(path.resolve(options.single)).href,
    };

    for (const [origin, url] of Object.entries(ORIGINS)) {
        for (const [name, [what, play]] of Object.entries(CASES)) {
            test(`firefox-${name}-${origin}`, `Firefox, ${origin === 'http' ? 'the site over http' : 'the single file from file://'}: ${what}`, async () => {
                const executable = findFirefox();
                if (!executable) throw new Skip('no Firefox on PATH (the Debian package firefox-esr), or set FIREFOX');
                const browser = await launchFirefox(executable);
                try {
                    const page = await browser.newPage();
                    const errors = [];
                    page.on('pageerror', (e) => errors.push(e.message));
                    await page.setViewport({ width: 1024, height: 768 });
                    await page.goto(url(), { waitUntil: 'load' });
                    await play(new GamePage(page, index));
                    check(errors.length === 0, errors.join('; '));
                } finally {
                    await browser.close();
                }
            }, { ownBrowser: true });
        }
    }
}
