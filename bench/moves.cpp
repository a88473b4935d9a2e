// Moves on the playing screen: the bytes each costs and how soon it is on screen.
// Keys are sent on a fixed pace and the output is analysed afterwards, so nothing
// but the program and the reader stands between a key and its screen.
#include <stdexcept>
#include <thread>

#include "bench/measures.h"

namespace bench {

using namespace std::chrono_literals;

namespace {

// Round a block of four around the middle: never refused, never solving.
const char* const CYCLE[] = {"down", "right", "up", "left"};

}  // namespace

Moves measureMoves(Form form, int count, std::chrono::milliseconds pace, TerminalSize size) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Options options = vorlithOptions(dir, form);
    options.rows = size.rows;
    options.cols = size.cols;
    e2e::Session s(options);
    if (!s.waitFor([&] { return clockText(s.pageText(12, 33, 5)); }))
        throw std::runtime_error("vorlith did not start playing:\n" + s.dump());
    std::vector<std::string> keys;
    for (const char* direction : CYCLE) keys.push_back(arrowKey(direction));
    return movesRoundTheBlock(s, count, pace, keys);
}

Moves movesRoundTheBlock(e2e::Session& s, int count, std::chrono::milliseconds pace,
                         const std::vector<std::string>& inputs) {
    // The board after each move, worked out once.
    std::vector<Board> boards;
    Board board;
    for (int i = 0; i < count; ++i) {
        board.slide(CYCLE[i % 4]);
        boards.push_back(board);
    }
    return movesOf(s, count, pace, inputs, [&](const Replay& replay, int i) {
        return boardShown(replay, boards[static_cast<std::size_t>(i)], countText(i + 1));
    });
}

Moves movesOf(e2e::Session& s, int count, std::chrono::milliseconds pace,
              const std::vector<std::string>& keys, const std::function<bool(const Replay&, int)>& shown) {
    std::this_thread::sleep_for(400ms);  // the start tone is over

    std::vector<e2e::Clock::time_point> sent;
    auto next = e2e::Clock::now();
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(next);
        sent.push_back(e2e::Clock::now());
        s.send(keys[static_cast<std::size_t>(i) % keys.size()]);
        next += pace;
    }
    if (!s.waitFor([&] { return s.pageText(22, 20, 4) == countText(count); }))
        throw std::runtime_error("the moves were not all counted:\n" + s.dump());

    // Each move's chunks: from its key to the chunk after which the screen shows it.
    Moves result;
    const std::vector<e2e::OutputChunk> out = s.output();
    Replay replay(s.rows(), s.cols());
    std::size_t at = 0;
    while (at < out.size() && out[at].at < sent[0]) replay.feed(out[at++]);
    for (int i = 0; i < count; ++i) {
        const auto until = i + 1 < count ? sent[i + 1] : e2e::Clock::time_point::max();
        std::size_t bytes = 0;
        bool seen = false;
        for (; at < out.size() && out[at].at < until; ++at) {
            replay.feed(out[at]);
            if (seen) continue;
            bytes += out[at].bytes.size();
            if (shown(replay, i)) {
                seen = true;
                result.bytes.push_back(static_cast<double>(bytes));
                result.latencyMs.push_back(
                    std::chrono::duration<double, std::milli>(out[at].at - sent[i]).count());
            }
        }
        if (!seen) ++result.unseen;
    }
    return result;
}

}  // namespace bench
