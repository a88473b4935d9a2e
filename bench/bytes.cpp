// Bytes for whole screens, each counted from the output the program wrote and
// played back on an emulator, so the count ends at the chunk after which the
// screen is complete.
#include "bench/bytes.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/measures.h"
#include "bench/stats.h"

namespace bench {

using namespace std::chrono_literals;

namespace {

constexpr int STARTS = 3;
constexpr int MOVES_120 = 60;
constexpr auto MOVE_PACE = 140ms;
constexpr TerminalSize LARGE = {40, 120};

// Bytes from the program's start to the chunk after which its playing screen is complete.
double startBytes(Form form) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Session s(vorlithOptions(dir, form));
    if (!s.waitFor([&] { return clockText(s.pageText(12, 33, 5)); }))
        throw std::runtime_error("vorlith did not start playing:\n" + s.dump());
    Replay replay(ROWS, COLS);
    double bytes = 0;
    for (const e2e::OutputChunk& chunk : s.output()) {
        replay.feed(chunk);
        bytes += static_cast<double>(chunk.bytes.size());
        if (playingScreenShown(replay, Board{})) return bytes;
    }
    throw std::runtime_error("the playing screen was never complete:\n" + s.dump());
}

bool verdictShown(const Replay& r) {
    return r.pageText(22, 15, 12) == "Esc for MENU" && r.pageText(23, 8, 24) == "RETURN key to PLAY AGAIN";
}

// Bytes from the solving move to the chunk after which the verdict page is complete.
double winBytes(Form form) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir, {.start = fixtures::ONE_MOVE_FROM_SOLVED});
    e2e::Session s(vorlithOptions(dir, form));
    if (!s.waitFor([&] { return clockText(s.pageText(12, 33, 5)); }))
        throw std::runtime_error("vorlith did not start playing:\n" + s.dump());
    std::this_thread::sleep_for(400ms);  // the start tone is over
    // A refused move, a move and its way back, then the solving move.
    for (const char* key : {"up", "right", "left"}) {
        s.send(arrowKey(key));
        std::this_thread::sleep_for(300ms);
    }
    const std::size_t before = s.outputBytes();
    s.send(arrowKey("left"));
    if (!s.waitForPageContains("Esc for MENU", 60s))
        throw std::runtime_error("the solving move did not end in the verdict:\n" + s.dump());
    // The page is written in pieces; wait until what is on screen is the whole of it.
    if (!s.waitFor([&] { return s.pageText(23, 8, 24) == "RETURN key to PLAY AGAIN"; }))
        throw std::runtime_error("the verdict page was never complete:\n" + s.dump());
    Replay replay(ROWS, COLS);
    std::size_t seen = 0;
    for (const e2e::OutputChunk& chunk : s.output()) {
        replay.feed(chunk);
        seen += chunk.bytes.size();
        if (seen > before && verdictShown(replay)) return static_cast<double>(seen - before);
    }
    throw std::runtime_error("the verdict page was never complete:\n" + s.dump());
}

}  // namespace

void reportScreenBytes(Report& report) {
    std::vector<double> oursStart, naiveStart;
    for (int i = 0; i < STARTS; ++i) {
        oursStart.push_back(startBytes(Form::Ours));
        naiveStart.push_back(startBytes(Form::Naive));
    }
    report.figure("bytes from start to the complete playing screen, median", median(oursStart),
                  median(naiveStart), "B", 0, Target{3000, true});

    const double oursWin = winBytes(Form::Ours), naiveWin = winBytes(Form::Naive);
    report.figure("bytes from the solving move to the complete verdict page", oursWin, naiveWin, "B", 0,
                  Target{20000, true});

    const Moves ours = measureMoves(Form::Ours, MOVES_120, MOVE_PACE, LARGE);
    const Moves naive = measureMoves(Form::Naive, MOVES_120, MOVE_PACE, LARGE);
    report.figure("bytes per accepted move in a 120x40 terminal, median", median(ours.bytes),
                  median(naive.bytes), "B", 0, Target{70, true});
    report.figure("bytes per accepted move in a 120x40 terminal, max", maximum(ours.bytes),
                  maximum(naive.bytes), "B", 0, Target{70, true});
    report.note("TERM=" + std::string(TERM) + " (bce); 80x25 unless said; " + std::to_string(STARTS) +
                " starts each; " + std::to_string(MOVES_120) + " moves each in 120x40 with the page centred");
}

}  // namespace bench
