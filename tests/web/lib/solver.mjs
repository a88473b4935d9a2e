// The small puzzle read off the screen and solved by a breadth-first search, so a
// test can win a game whatever start the program picked. Squares of one colour
// are interchangeable, as the program's win test has them.

// The small puzzle's values: 3 x 3 squares of 3 x 3 page cells, 3 cells apart
// from row 7, column 17; its celebration's sweep and blink passes.
export const SMALL = { side: 3, pitch: 3, firstRow: 7, firstCol: 17, sweep: { low: 360, high: 1500, step: 30 }, blinkPasses: 3 };

const HOLE = 'hole';

// The board's colours, cell 1 first; the hole (black on the board, the bottom
// right corner of the finished picture) as 'hole'.
export function readBoard(screen, finishedPicture) {
    const cells = [];
    for (let k = 0; k < SMALL.side * SMALL.side; ++k) {
        const row = SMALL.firstRow + SMALL.pitch * Math.floor(k / SMALL.side);
        const col = SMALL.firstCol + SMALL.pitch * (k % SMALL.side);
        const colour = screen.colour(row, col);
        if (colour === null) throw new Error(`cell ${k + 1} at ${row},${col} is not one colour`);
        cells.push(colour);
    }
    if (finishedPicture) cells[cells.length - 1] = HOLE;
    else cells[cells.indexOf(0)] = HOLE;
    return cells;
}

// The arrows that take the board to the finished picture, fewest first. An arrow
// names the way a square travels into the hole.
export function solveSmallPuzzle(start, target) {
    const side = SMALL.side;
    const key = (cells) => cells.join(',');
    const goal = key(target);
    const seen = new Map([[key(start), null]]);
    let frontier = [start];
    while (frontier.length) {
        const next = [];
        for (const cells of frontier) {
            if (key(cells) === goal) {
                const arrows = [];
                for (let k = key(cells); seen.get(k); k = seen.get(k).from) arrows.unshift(seen.get(k).arrow);
                return arrows;
            }
            const hole = cells.indexOf(HOLE);
            const r = Math.floor(hole / side), c = hole % side;
            for (const [dr, dc, arrow] of [[-1, 0, 'ArrowDown'], [1, 0, 'ArrowUp'], [0, -1, 'ArrowRight'], [0, 1, 'ArrowLeft']]) {
                if (r + dr < 0 || r + dr >= side || c + dc < 0 || c + dc >= side) continue;
                const moved = cells.slice();
                const source = (r + dr) * side + c + dc;
                [moved[hole], moved[source]] = [moved[source], moved[hole]];
                const k = key(moved);
                if (seen.has(k)) continue;
                seen.set(k, { from: key(cells), arrow });
                next.push(moved);
            }
        }
        frontier = next;
    }
    throw new Error(`no solution from ${key(start)} to ${goal}`);
}
