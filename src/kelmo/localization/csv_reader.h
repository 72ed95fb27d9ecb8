// CSVReader: reads comma-separated text tables into rows of named values. Lines end at CR LF,
// LF CR, LF or CR outside double quotes; cells are split at commas outside double quotes, so a
// quoted cell may hold commas and line breaks. A quoted cell loses its outer quotes and reads a
// doubled quote as one; a quote inside it that neither closes it nor is doubled is kept as it is.
// Every backslash in a cell is removed; cells that read as numbers become numbers. One pass over
// the text, without recursion, so line length is bounded only by memory.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "math/result.h"

namespace Kelmo::Localization {

class CSVReader {
public:
    // A cell: a 32-bit integer, else a float, else the text.
    using Value = std::variant<int, float, std::string>;
    // Column name (as written in the header, quotes kept) to cell.
    using Row = std::map<std::string, Value, std::less<>>;

    // The rows after the header line, in line order. Fewer than two lines give no rows; lines
    // with an empty first cell are skipped. A quote left open at the end of the text is an
    // InvalidData error naming the line it opened on.
    static math::Result<std::vector<Row>> Read(std::string_view data);

    // The value as a table text: integers and floats in the runtime's general number form
    // ("007" was read as 7, "1.50" as 1.5), strings as they are.
    static std::string ToText(const Value& value);

    // The cells of one line as written (quotes kept), split at commas outside quotes; empty cells
    // are kept ("" gives one empty cell, "a," gives "a" and "").
    static std::vector<std::string> SplitCells(std::string_view line);
};

}  // namespace Kelmo::Localization
