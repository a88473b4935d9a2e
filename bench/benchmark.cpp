// vorlith in a pseudo-terminal (TERM=xterm-256color, 80 x 25), measured in its own
// form and in the naive form of the original loop (TESSELMORAVINE_NAIVE=1: a poll
// that never sleeps, the whole page written on every change), one after the other
// in the same run so both meet the same machine.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/bytes.h"
#include "bench/flashes.h"
#include "bench/measures.h"
#include "bench/report.h"
#include "bench/smallpuzzle.h"
#include "bench/solver.h"
#include "bench/stats.h"

namespace {

using namespace std::chrono_literals;
using bench::Form;

// Each form is watched for this long in turn, so the idle part alone takes over 20 s. The span
// also sets how many clock turns can be judged.
constexpr auto IDLE_SPAN = 10s;
// The keys go round a block of four, so 200 moves make 50 full rounds and leave the board as it
// began. At 140 ms a move, one form takes about 28 s.
constexpr int MOVES = 200;
// The 50 Hz tone of a move lasts 2 ticks (110 ms); the next key comes after it,
// so no move waits for the tone of the one before.
constexpr auto MOVE_PACE = 140ms;
constexpr int STARTS = 10;
constexpr int SOLVER_DEALS = 1000;   // of each large picture
constexpr int OPTIMUM_SAMPLES = 14;  // large starts given ten seconds each for the optimum

// Runs one part; a failure is reported and the rest goes on.
bool part(const char* name, const std::function<void()>& body) {
    // Figures a body reported before it threw stay in the table; only the rest of that part is
    // lost. Only exceptions derived from std::exception are caught here.
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        std::printf("%s failed: %s\n", name, e.what());
        // Redirected output is buffered, so without the flush the message could stay unseen while
        // the next parts run for minutes.
        std::fflush(stdout);
        return false;
    }
}

// A negative share is the mark for "not kept" that idleOf sets when there are no scheduler
// statistics. It becomes NAN, since multiplying would turn -1 into a believable -100 %. A real
// share of 0.001 gives 0.1.
double percent(double share) {
    return share < 0 ? NAN : share * 100;
}

}  // namespace

// "benchmark solver [deals [samples]]" runs the solver's rows alone.
int main(int argc, char** argv) {
    // argc is tested first, so argv[1] is read only when it exists. Any other first word runs the
    // full benchmark.
    const bool solverOnly = argc > 1 && std::string(argv[1]) == "solver";
    const auto began = std::chrono::steady_clock::now();
    std::printf(
        "vorlith in a %dx%d pseudo-terminal, TERM=%s. naive: TESSELMORAVINE_NAIVE=1, a poll that never\n"
        "sleeps and the whole page written on every change, as the original loop ran.\n\n",
        bench::COLS, bench::ROWS, bench::TERM);
    // One report is shared by reference with every part, because allMet() has to cover the targets
    // of the whole run.
    bench::Report report;
    report.header();
    bool ok = true;

    if (solverOnly) {
        // "solver 200 5" gives 200 deals and 5 samples. A missing argument keeps its default, and
        // text that is not a number becomes 0 through atoi.
        const int deals = argc > 2 ? std::atoi(argv[2]) : SOLVER_DEALS;
        const int samples = argc > 3 ? std::atoi(argv[3]) : OPTIMUM_SAMPLES;
        // With &= the part runs whatever ok holds, and one failure keeps ok false to the end.
        ok &= part("solver", [&] { bench::solverRows(report, deals, samples); });
        std::printf("\nsolver rows took %.0f s; %s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
                    !ok               ? "a measurement failed"
                    : report.allMet() ? "every target met"
                                      : "a target was NOT met");
        return ok ? 0 : 1;
    }

    // Both forms are measured before the first figure, so if either session throws, no idle row is
    // printed.
    ok &= part("idle", [&] {
        const bench::Idle ours = bench::measureIdle(Form::Ours, IDLE_SPAN);
        const bench::Idle naive = bench::measureIdle(Form::Naive, IDLE_SPAN);
        const std::string span = std::to_string(IDLE_SPAN.count()) + " s";
        // utime+stime counts whole 10 ms ticks, so one tick in 10 s is already 0.1 %:
        // the target is judged on the scheduler's nanosecond run time instead.
        report.figure("idle CPU, utime+stime / wall, " + span, percent(ours.cpuShare),
                      percent(naive.cpuShare), "%", 3);
        // The limit applies after percent(): below 0.1 % of 10 s means less than 10 ms of run
        // time.
        report.figure("idle CPU, scheduler run time / wall, " + span, percent(ours.scheduledShare),
                      percent(naive.scheduledShare), "%", 4, bench::Target{0.1, false});
        // Lateness exists only for seconds whose text came within that second; the others are
        // counted in missed instead, so read these rows together with that one.
        report.figure("clock box after the wall-clock second, median", bench::median(ours.clockLatenessMs),
                      bench::median(naive.clockLatenessMs), "ms", 2);
        report.figure("clock box after the wall-clock second, max", bench::maximum(ours.clockLatenessMs),
                      bench::maximum(naive.clockLatenessMs), "ms", 2, bench::Target{20, false});
        // A limit of zero needs atMost true, as no count could be strictly below it.
        report.figure("seconds whose clock text never came", ours.missed, naive.missed, "", 0,
                      bench::Target{0, true});
        // The number watched depends on where the window falls, since a second counts only with
        // half of it left to see. A 10 s window opened at .7 holds 10 such seconds, one opened at
        // .2 only 9.
        report.note("seconds watched: ours " + std::to_string(ours.seconds) + ", naive " +
                    std::to_string(naive.seconds) + "; no sound device");
    });

    ok &= part("moves", [&] {
        const bench::Moves ours = bench::measureMoves(Form::Ours, MOVES, MOVE_PACE);
        const bench::Moves naive = bench::measureMoves(Form::Naive, MOVES, MOVE_PACE);
        // Bytes are summed up to the chunk after which board and count are right. A move never
        // seen adds no sample here and is counted in unseen.
        report.figure("bytes written per accepted move, median", bench::median(ours.bytes),
                      bench::median(naive.bytes), "B", 0, bench::Target{70, true});
        report.figure("bytes written per accepted move, max", bench::maximum(ours.bytes),
                      bench::maximum(naive.bytes), "B", 0);
        report.figure("key to the move's last byte, median", bench::median(ours.latencyMs),
                      bench::median(naive.latencyMs), "ms", 3, bench::Target{2, false});
        report.figure("key to the move's last byte, 99th percentile", bench::percentile(ours.latencyMs, 0.99),
                      bench::percentile(naive.latencyMs, 0.99), "ms", 3);
        report.figure("moves not seen on screen before the next key", ours.unseen, naive.unseen, "", 0,
                      bench::Target{0, true});
        report.note(std::to_string(MOVES) + " moves each, one key every " +
                    std::to_string(MOVE_PACE.count()) + " ms");
    });

    ok &= part("presses", [&] {
        // Clicks pass through the same movesRoundTheBlock as the arrows, with the same boards
        // expected, so these rows compare directly with those of the keys.
        const bench::Moves ours = bench::measurePresses(Form::Ours, MOVES, MOVE_PACE);
        const bench::Moves naive = bench::measurePresses(Form::Naive, MOVES, MOVE_PACE);
        report.figure("press to the move's last byte, median", bench::median(ours.latencyMs),
                      bench::median(naive.latencyMs), "ms", 3, bench::Target{2, false});
        report.figure("press to the move's last byte, 99th percentile",
                      bench::percentile(ours.latencyMs, 0.99), bench::percentile(naive.latencyMs, 0.99), "ms",
                      3);
        report.figure("bytes written per pressed move, median", bench::median(ours.bytes),
                      bench::median(naive.bytes), "B", 0, bench::Target{70, true});
        report.figure("pressed moves not seen on screen before the next press", ours.unseen, naive.unseen, "",
                      0, bench::Target{0, true});
        report.note(std::to_string(MOVES) + " presses each (SGR click reports), one every " +
                    std::to_string(MOVE_PACE.count()) + " ms");
    });

    ok &= part("screen bytes", [&] { bench::reportScreenBytes(report); });

    ok &= part("start", [&] {
        const std::vector<double> ours = bench::measureStartup(Form::Ours, STARTS);
        const std::vector<double> naive = bench::measureStartup(Form::Naive, STARTS);
        report.figure("start to the complete playing screen, median", bench::median(ours),
                      bench::median(naive), "ms", 1, bench::Target{100, false});
        report.figure("start to the complete playing screen, max", bench::maximum(ours),
                      bench::maximum(naive), "ms", 1);
        report.note(std::to_string(STARTS) +
                    " starts each, from fork and exec; a sound device that plays nothing");
    });

    ok &= part("tones", [&] {
        const bench::Tones ours = bench::measureTones(Form::Ours);
        const bench::Tones naive = bench::measureTones(Form::Naive);
        // Checked before the loop below, which indexes both lists with one i and so needs both
        // recordings to hold the expected tones.
        for (const bench::Tones* t : {&ours, &naive})
            if (!t->problem.empty())
                throw std::runtime_error((t == &ours ? "ours: " : "naive: ") + t->problem);
        std::vector<double> oursErrors, naiveErrors;
        for (std::size_t i = 0; i < ours.tones.size(); ++i) {
            const bench::ToneTiming& o = ours.tones[i];
            const bench::ToneTiming& n = naive.tones[i];
            char name[96];
            std::snprintf(name, sizeof name, "  error of %s (%.1f ms)", o.what.c_str(), o.expectedMs);
            report.figure(name, o.errorMs(), n.errorMs(), "ms", 3);
            // The rows keep the sign, but the maximum needs magnitudes: of -0.4 and 0.2 the worst
            // is 0.4.
            oursErrors.push_back(std::fabs(o.errorMs()));
            naiveErrors.push_back(std::fabs(n.errorMs()));
        }
        report.figure("tone length against ticks / 18.2 s, max error", bench::maximum(oursErrors),
                      bench::maximum(naiveErrors), "ms", 3, bench::Target{1, false});
        report.note("recorded with SDL's disk driver and measured from the samples");
    });

    // Runs on a virtual clock with no terminal session, so there is one form only and the naive
    // column gets NAN.
    ok &= part("celebration", [&] { bench::reportCelebrationFlashes(report); });

    ok &= part("brenquo", [&] { bench::smallPuzzleRows(report, IDLE_SPAN, MOVES, MOVE_PACE); });

    ok &= part("solver", [&] { bench::solverRows(report, SOLVER_DEALS, OPTIMUM_SAMPLES); });

    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // A failed measurement is named first, because its missing rows could leave allMet() true.
    std::printf("\nbenchmark took %.0f s; %s\n", took,
                !ok               ? "a measurement failed"
                : report.allMet() ? "every target met"
                                  : "a target was NOT met");
    // The exit status tells only whether the parts ran to their end; a missed target still returns
    // 0.
    return ok ? 0 : 1;
}
