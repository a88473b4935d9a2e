// Drawing a pattern file in a terminal: every record as a small board of
// coloured full blocks (ANSI direct-colour escapes), several boards to a row.
#pragma once

#include <ostream>
#include <string_view>

namespace tool {

void showPatternFile(std::string_view bytes, std::ostream& out);

}  // namespace tool
