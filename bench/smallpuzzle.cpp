// brenquo, the small puzzle, in the benchmark: its idle cost and clock, and the
// bytes and latency of its moves, ours against the naive form, in rows of their own.
#include "bench/smallpuzzle.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/measures.h"
#include "bench/stats.h"
#include "tests/support/fixtures.h"

namespace bench {

namespace {

// Round the block of four at the top left: the hole starts in the middle and
// goes up, left, down and right again; never refused, never solving.
const char* const CYCLE[] = {"down", "right", "up", "left"};

e2e::Options brenquoOptions(const e2e::ScratchDir& dir, Form form) {
    e2e::Options o = vorlithOptions(dir, form);
    o.argv = {"./brenquo"};
    return o;
}

// A small game playing in a fresh game directory.
struct SmallSession {
    e2e::ScratchDir dir;
    e2e::Session session;
    explicit SmallSession(Form form) : session(start(dir, form)) {
        if (!session.waitFor([&] { return clockText(session.pageText(12, 33, 5)); }))
            throw std::runtime_error("brenquo did not start playing:\n" + session.dump());
    }
    static e2e::Options start(const e2e::ScratchDir& dir, Form form) {
        fixtures::layOutSmall(dir);
        return brenquoOptions(dir, form);
    }
};

// Every page cell of the nine blocks in its colour, and the move box's count.
bool smallBoardShown(const Replay& r, const fixtures::SmallBoard& board, const std::string& count) {
    if (r.pageText(22, 20, 4) != count) return false;
    for (int k = 1; k <= 9; ++k)
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const int pr = fixtures::smallCellRow(k) + row, pc = fixtures::smallCellCol(k) + col;
                if (r.pageSolid(pr, pc) != (k == board.hole ? 0 : board.colors[k - 1])) return false;
            }
    return true;
}

Moves smallMoves(Form form, int count, std::chrono::milliseconds pace) {
    SmallSession g(form);
    std::vector<std::string> keys;
    for (const char* direction : CYCLE) keys.push_back(arrowKey(direction));
    std::vector<fixtures::SmallBoard> boards;
    fixtures::SmallBoard board;
    for (int i = 0; i < count; ++i) {
        board.slide(CYCLE[i % 4]);
        boards.push_back(board);
    }
    return movesOf(g.session, count, pace, keys, [&](const Replay& replay, int i) {
        return smallBoardShown(replay, boards[static_cast<std::size_t>(i)], countText(i + 1));
    });
}

}  // namespace

void smallPuzzleRows(Report& report, std::chrono::seconds idleSpan, int moves,
                     std::chrono::milliseconds pace) {
    report.note("brenquo, the small puzzle:");
    {
        SmallSession ours(Form::Ours);
        const Idle o = idleOf(ours.session, idleSpan);
        SmallSession naive(Form::Naive);
        const Idle n = idleOf(naive.session, idleSpan);
        const auto share = [](double s) { return s < 0 ? -1 : s * 100; };
        report.figure(
            "brenquo idle CPU, scheduler run time / wall, " + std::to_string(idleSpan.count()) + " s",
            share(o.scheduledShare), share(n.scheduledShare), "%", 4, Target{0.1, false});
        report.figure("brenquo clock box after the wall-clock second, max", maximum(o.clockLatenessMs),
                      maximum(n.clockLatenessMs), "ms", 2, Target{20, false});
        report.figure("brenquo seconds whose clock text never came", o.missed, n.missed, "", 0,
                      Target{0, true});
    }
    const Moves o = smallMoves(Form::Ours, moves, pace);
    const Moves n = smallMoves(Form::Naive, moves, pace);
    // A move repaints two blocks of nine page cells, each two terminal columns wide.
    report.figure("brenquo bytes written per accepted move, median", median(o.bytes), median(n.bytes), "B", 0,
                  Target{400, true});
    report.figure("brenquo bytes written per accepted move, max", maximum(o.bytes), maximum(n.bytes), "B", 0);
    report.figure("brenquo key to the move's last byte, median", median(o.latencyMs), median(n.latencyMs),
                  "ms", 3, Target{2, false});
    report.figure("brenquo key to the move's last byte, 99th percentile", percentile(o.latencyMs, 0.99),
                  percentile(n.latencyMs, 0.99), "ms", 3);
    report.figure("brenquo moves not seen on screen before the next key", o.unseen, n.unseen, "", 0,
                  Target{0, true});
    report.note(std::to_string(moves) + " moves each, one key every " + std::to_string(pace.count()) + " ms");
}

}  // namespace bench
