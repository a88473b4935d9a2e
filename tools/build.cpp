// Building a pattern file.
#include "tools/build.h"

#include <algorithm>
#include <vector>

#include "tools/difficulty.h"

namespace tool {

std::string buildPatternFile(const Picture& picture, std::uint64_t seed) {
    Random random(seed);
    const int side = picture.side;
    const Arrangement solved = solvedArrangement(picture.colors, side);
    const StartRating rating(picture.colors, side);
    std::string file = encodeRecord(picture.colors, side) + LINE_END;
    std::vector<Arrangement> made;
    for (const int moves : side == SMALL_SIDE ? SMALL_SCRAMBLE_LENGTHS : SCRAMBLE_LENGTHS) {
        Arrangement a;
        // A walk may come back near the picture or to an earlier arrangement
        // (squares of one colour look alike); walk again from the start until not.
        int walks = 0;
        do {
            if (++walks > MAX_WALKS)
                throw BuildError("record " + std::to_string(made.size() + 2) +
                                 ": no start worth solving in " + std::to_string(MAX_WALKS) + " walks (the " +
                                 rating.measure() + " stays below two thirds of the picture's average " +
                                 std::to_string(rating.average()) + ")");
            a = solved;
            scramble(a, moves, random);
        } while (a == solved || !rating.worthSolving(rating.figure(a)) ||
                 std::find(made.begin(), made.end(), a) != made.end());
        made.push_back(a);
        file += encodeRecord(a.colors, side) + LINE_END;
    }
    return file;
}

}  // namespace tool
