// Checking a pattern file the way the game reads it: record by record with the
// game's own item reader, reporting every fault of every record. A file whose
// picture has 18 bytes is checked as the small puzzle's, any other as the large's.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tool {

struct Problem {
    int record;  // 1-based; 0 for the file as a whole
    std::string fault;
};

// How hard each well-formed start is (difficulty.h): its figure beside the
// picture's average; a start below two thirds of it is also one of the problems.
// The hint's solver on a start: its solution's length, the bound it proved, and
// the optimum where the solution is known to be one (-1 otherwise).
struct StartSolution {
    int length = 0;
    int lowerBound = 0;
    int optimum = -1;
};

struct StartFigures {
    std::string measure;  // "shortest solution" or "lower bound"
    double average = 0;
    std::vector<std::pair<int, int>> starts;  // record number, figure
    std::vector<StartSolution> solutions;     // beside starts, one each
    bool worthSolving(int figure) const { return 3 * figure >= 2 * average; }
};

// figures, when given, receives the starts' figures.
std::vector<Problem> checkPatternFile(std::string_view bytes, StartFigures* figures = nullptr);

// A number with one decimal, as the check prints averages.
std::string oneDecimal(double value);

// "record 7: no hole mark (colour 8)", or the bare fault for the whole file.
std::string describe(const Problem& p);

}  // namespace tool
