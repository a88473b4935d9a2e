// F4 in the page: the one square that the way home slides next blinks in the
// canvas's pixels (dark, then its colour again, the rest of the board steady),
// and a tap on it plays it, as a tap on any square in line with the hole does.
import { LARGE_FRAME, moveCount, playingShown } from './lib/game.mjs';

// The large board's 25 squares as page cells.
const LARGE_SQUARES = Array.from({ length: 25 }, (_, k) => ({ row: 7 + 2 * Math.floor(k / 5), col: 17 + 2 * (k % 5) }));

const boardColours = (s) => LARGE_SQUARES.map(({ row, col }) => s.colour(row, col));

// The squares beside the hole (cells counted from 0).
function besideTheHole(hole) {
    const r = Math.floor(hole / 5), c = hole % 5;
    return [[r - 1, c], [r + 1, c], [r, c - 1], [r, c + 1]]
        .filter(([y, x]) => y >= 0 && y < 5 && x >= 0 && x < 5).map(([y, x]) => 5 * y + x);
}

export function registerHintsTests({ test, check, freshGame }) {
    test('hint-blinks-and-tap-plays', 'F4 blinks one square beside the hole in the canvas, the board otherwise steady, and a tap on it slides it', async () => {
        const game = await freshGame();
        await game.waitFor('the menu', (s) => s.text(12, 13, 15) === '2..LARGE PUZZLE');
        await game.press('2');
        const start = boardColours(await game.waitFor('the large playing screen', playingShown(LARGE_FRAME)));
        const hole = start.indexOf(0);
        check(hole >= 0 && start.filter((c) => c === 0).length === 1 && start.every((c) => c !== null), `board ${start}`);

        await game.press('F4');
        // Dark: one square besides the hole shows black, every other one as it was.
        let hinted = -1;
        await game.waitFor('one square dark', (s) => {
            const now = boardColours(s);
            const changed = now.map((c, k) => (c === start[k] ? -1 : k)).filter((k) => k >= 0);
            if (changed.length !== 1 || now[changed[0]] !== 0) return `changed: ${changed} in ${now}`;
            hinted = changed[0];
            return true;
        }, 3000);
        check(besideTheHole(hole).includes(hinted), `square ${hinted + 1} blinks, not beside the hole in ${hole + 1}`);
        await game.waitFor('the square lit again', (s) => JSON.stringify(boardColours(s)) === JSON.stringify(start), 3000);
        await game.waitFor('the square dark again', (s) => boardColours(s)[hinted] === 0, 3000);

        // The tap in the middle of the blinking square plays its move.
        const box = await game.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
        const { row, col } = LARGE_SQUARES[hinted];
        await game.page.mouse.click(box.left + (col - 0.5) / 40 * box.width, box.top + (row - 0.5) / 25 * box.height);
        const after = [...start];
        after[hole] = start[hinted];
        after[hinted] = 0;
        await game.waitFor('the hinted square slid into the hole, one move counted', (s) =>
            (moveCount(s) === 1 && JSON.stringify(boardColours(s)) === JSON.stringify(after)) ||
            `count ${moveCount(s)}, board ${boardColours(s)}`, 3000);
        check(game.errors.length === 0, `page errors: ${game.errors}`);
    });
}
