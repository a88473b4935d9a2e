// The large puzzle (5 x 5) solved for a test: a weighted A* search, its estimate
// the least total distance that takes each square to a cell of its colour in the
// finished picture (squares of one colour are interchangeable, as the program's
// win test has them), found per colour by the Hungarian method. Not the shortest
// way home, but a short one, found in a bounded number of positions.

export const LARGE_SIDE = 5;
const CELLS = LARGE_SIDE * LARGE_SIDE;
const HOLE = 255;

// The least cost of a perfect matching of a square cost matrix (rows to columns).
function matchingCost(cost, n) {
    if (n === 0) return 0;
    const u = new Float64Array(n + 1), v = new Float64Array(n + 1);
    const p = new Int32Array(n + 1), way = new Int32Array(n + 1);
    for (let i = 1; i <= n; ++i) {
        p[0] = i;
        let j0 = 0;
        const minv = new Float64Array(n + 1).fill(Infinity), used = new Uint8Array(n + 1);
        do {
            used[j0] = 1;
            const i0 = p[j0];
            let delta = Infinity, j1 = 0;
            for (let j = 1; j <= n; ++j) {
                if (used[j]) continue;
                const cur = cost[(i0 - 1) * n + j - 1] - u[i0] - v[j];
                if (cur < minv[j]) { minv[j] = cur; way[j] = j0; }
                if (minv[j] < delta) { delta = minv[j]; j1 = j; }
            }
            for (let j = 0; j <= n; ++j) {
                if (used[j]) { u[p[j]] += delta; v[j] -= delta; } else minv[j] -= delta;
            }
            j0 = j1;
        } while (p[j0] !== 0);
        do { const j1 = way[j0]; p[j0] = p[j1]; j0 = j1; } while (j0);
    }
    let total = 0;
    for (let j = 1; j <= n; ++j) total += cost[(p[j] - 1) * n + j - 1];
    return total;
}

const distance = (a, b) => Math.abs(Math.floor(a / LARGE_SIDE) - Math.floor(b / LARGE_SIDE)) + Math.abs((a % LARGE_SIDE) - (b % LARGE_SIDE));

// A binary heap of node numbers by a priority array.
class Heap {
    constructor(priority) { this.items = []; this.priority = priority; }
    get size() { return this.items.length; }
    push(x) {
        const a = this.items, pr = this.priority;
        a.push(x);
        for (let i = a.length - 1; i > 0;) {
            const up = (i - 1) >> 1;
            if (pr[a[up]] <= pr[a[i]]) break;
            [a[up], a[i]] = [a[i], a[up]];
            i = up;
        }
    }
    pop() {
        const a = this.items, pr = this.priority, top = a[0], last = a.pop();
        if (a.length) {
            a[0] = last;
            for (let i = 0; ;) {
                const l = 2 * i + 1, r = l + 1;
                let m = i;
                if (l < a.length && pr[a[l]] < pr[a[m]]) m = l;
                if (r < a.length && pr[a[r]] < pr[a[m]]) m = r;
                if (m === i) break;
                [a[m], a[i]] = [a[i], a[m]];
                i = m;
            }
        }
        return top;
    }
}

// The arrows that take `colours` (25 cells row by row, the hole as null) to
// `picture` (the finished picture's colours of cells 1 to 24; its hole is cell 25).
// An arrow names the way a square travels into the hole. Throws when no way is
// found within maxNodes positions.
export function solveLargePuzzle(colours, picture, { weight = 3, maxNodes = 400000 } = {}) {
    const palette = [...new Set(picture.slice(0, CELLS - 1))];
    const index = new Map(palette.map((c, i) => [c, i]));
    const start = Uint8Array.from(colours, (c) => (c === null ? HOLE : index.get(c) ?? -1));
    if (start.some((c) => c === -1 || c === undefined)) throw new Error('a square of a colour the picture lacks');
    const targets = palette.map((_, i) => picture.slice(0, CELLS - 1).flatMap((c, k) => (index.get(c) === i ? [k] : [])));
    const colourCost = (cells, i) => {
        const squares = [];
        for (let k = 0; k < CELLS; ++k) if (cells[k] === i) squares.push(k);
        const n = squares.length, t = targets[i];
        if (n !== t.length) throw new Error('the squares\' colours are not the picture\'s');
        const cost = new Float64Array(n * n);
        for (let a = 0; a < n; ++a) for (let b = 0; b < n; ++b) cost[a * n + b] = distance(squares[a], t[b]);
        return matchingCost(cost, n);
    };

    const states = [], parents = [], arrows = [], gs = [], costs = [], priority = [];
    const seen = new Map();
    const add = (cells, parent, arrow, g, perColour) => {
        const key = String.fromCharCode(...cells);
        if (seen.has(key) && gs[seen.get(key)] <= g) return;
        const node = states.length;
        seen.set(key, node);
        const h = perColour.reduce((s, x) => s + x, 0);
        states.push(cells); parents.push(parent); arrows.push(arrow); gs.push(g); costs.push(perColour);
        priority.push(g + weight * h + h / 1024);  // ties: the nearer one first
        heap.push(node);
        return h;
    };
    const heap = new Heap(priority);
    add(start, -1, null, 0, palette.map((_, i) => colourCost(start, i)));
    // An arrow moves the square on the far side of the hole into it.
    const MOVES = [['ArrowDown', -LARGE_SIDE, 0], ['ArrowUp', LARGE_SIDE, 0], ['ArrowRight', -1, -1], ['ArrowLeft', 1, 1]];
    while (heap.size) {
        if (states.length > maxNodes) throw new Error(`no way home within ${maxNodes} positions`);
        const node = heap.pop();
        const cells = states[node];
        const key = String.fromCharCode(...cells);
        if (seen.get(key) !== node) continue;  // a shorter way here came later
        if (costs[node].every((c) => c === 0) && cells[CELLS - 1] === HOLE) {
            const path = [];
            for (let n = node; parents[n] >= 0; n = parents[n]) path.unshift(arrows[n]);
            return path;
        }
        const hole = cells.indexOf(HOLE);
        for (const [arrow, offset, side] of MOVES) {
            const from = hole + offset;
            if (from < 0 || from >= CELLS) continue;
            if (side && Math.floor(from / LARGE_SIDE) !== Math.floor(hole / LARGE_SIDE)) continue;
            const next = cells.slice();
            next[hole] = cells[from];
            next[from] = HOLE;
            const perColour = costs[node].slice();
            perColour[cells[from]] = colourCost(next, cells[from]);
            add(next, node, arrow, gs[node] + 1, perColour);
        }
    }
    throw new Error('the squares cannot reach the picture');
}
