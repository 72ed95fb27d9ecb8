// CSVReader: reads comma-separated text tables into rows of named values. Lines end at CR LF,
// LF CR, LF or CR; cells are split at commas outside double quotes; quotes around a cell and every
// backslash in it are removed; cells that read as numbers become numbers.
#pragma once

#include <cstddef>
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

    // The cell separator: a comma followed by an even number of double quotes up to the line's end.
    static constexpr std::string_view SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    static constexpr std::string_view LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";

    // Longest line read. The cell expression looks ahead to the line's end at every comma, and the
    // standard library's matcher recurses once per character it consumes, so much longer lines
    // could exhaust the stack; interface strings never come near this.
    static constexpr std::size_t kMaxLineLength = 4096;

    // The rows after the header line, in line order. Fewer than two lines give no rows; lines
    // without cells or with an empty first cell are skipped. A line longer than kMaxLineLength
    // is an InvalidData error.
    static math::Result<std::vector<Row>> Read(std::string_view data);

    // The value as a table text: integers and floats in the runtime's general number form
    // ("007" was read as 7, "1.50" as 1.5), strings as they are.
    static std::string ToText(const Value& value);

    // The pieces between matches of LINE_SPLIT_RE, and of SPLIT_RE within a line; empty pieces
    // are kept ("" gives one empty piece, "a," gives "a" and "").
    static std::vector<std::string> SplitLines(std::string_view data);
    static std::vector<std::string> SplitCells(std::string_view line);
};

}  // namespace Kelmo::Localization
