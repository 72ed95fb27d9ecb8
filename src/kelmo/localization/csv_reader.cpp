/*
 * Turns comma-separated text into rows of typed values keyed by the header. Split cuts the text
 * into raw cells in one pass, then Read takes the first record as the header and passes the other
 * records' cells through CleanCell and Convert. SplitCells exposes the raw split for a single
 * line, and ToText turns a typed value back into text.
 */
#include "kelmo/localization/csv_reader.h"

#include "math/number_text.h"

namespace Kelmo::Localization {
namespace {

// Cells of each record as written, split in one pass. A quote toggles the quoted state, so a
// doubled quote inside a quoted cell leaves it quoted.
struct Records {
    // Each record holds at least one cell, possibly empty, which is what makes back() and cells[0]
    // valid.
    std::vector<std::vector<std::string>> lines;
    std::size_t open_quote_line = 0;  // 1-based line of a quote still open at the end; 0 if none
};

// With split_lines false, line breaks are ordinary characters and the result is exactly one
// record.
Records Split(std::string_view data, bool split_lines) {
    Records out;
    out.lines.emplace_back(1);
    bool quoted = false;
    std::size_t line_number = 1, quote_line = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        const bool line_break = c == '\n' || c == '\r';
        // The quote is also appended below, so a,"b,c" yields the cells a and "b,c" with quotes
        // intact for CleanCell.
        if (c == '"') {
            quoted = !quoted;
            if (quoted) quote_line = line_number;
        } else if (!quoted && c == ',') {
            out.lines.back().emplace_back();
            continue;
        } else if (line_break && split_lines) {
            const char pair = c == '\n' ? '\r' : '\n';
            // Only two different break characters form a pair; two LFs are two breaks with an
            // empty record between them.
            const std::size_t length = i + 1 < data.size() && data[i + 1] == pair ? 2 : 1;  // CR LF, LF CR
            ++line_number;
            // A break inside quotes belongs to the cell, yet still counts towards the line number.
            if (quoted)
                out.lines.back().back() += data.substr(i, length);
            else
                out.lines.emplace_back(1);
            i += length - 1;
            continue;
        }
        out.lines.back().back() += c;
    }
    if (quoted) out.open_quote_line = quote_line;
    return out;
}

// A cell as written to its text: outer quotes off, doubled quotes as one, backslashes removed.
std::string CleanCell(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    if (!cell.empty() && cell.front() == '"') {
        // A written cell "a ""b""" becomes a "b". A lone quote gives an empty text.
        const std::string_view inner = cell.substr(1, cell.size() >= 2 && cell.back() == '"' ? cell.size() - 2 : cell.size() - 1);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
            if (inner[i] != '\\') out += inner[i];
        }
        return out;
    }
    for (char c : cell)
        if (c != '\\') out += c;
    return out;
}

// Text that both parsers accept becomes an int. Quotes are already gone, so a quoted number is
// converted as well.
CSVReader::Value Convert(std::string text) {
    if (auto i = math::ParseInt(text)) return *i;
    if (auto f = math::ParseFloat(text)) return *f;
    return text;
}

}  // namespace

std::vector<std::string> CSVReader::SplitCells(std::string_view line) { return Split(line, false).lines.front(); }

math::Result<std::vector<CSVReader::Row>> CSVReader::Read(std::string_view data) {
    std::vector<Row> rows;
    const Records records = Split(data, true);
    if (records.open_quote_line != 0)
        return math::Error{math::ErrorCode::InvalidData,
                           "line " + std::to_string(records.open_quote_line) + ": a quoted cell is not closed"};
    if (records.lines.size() < 2) return rows;
    const std::vector<std::string>& header = records.lines[0];
    for (std::size_t i = 1; i < records.lines.size(); ++i) {
        const std::vector<std::string>& cells = records.lines[i];
        // Skips blank lines, including the empty record after a final line break. The raw cell is
        // tested, so a written "" still counts as filled.
        if (cells[0].empty()) continue;
        Row row;
        // Stops at the shorter of the two: missing cells leave their keys out, surplus cells are
        // dropped, and a repeated header name keeps the last value.
        for (std::size_t j = 0; j < header.size() && j < cells.size(); ++j)
            row.insert_or_assign(header[j], Convert(CleanCell(cells[j])));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CSVReader::ToText(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) return math::FormatFloat(*f);
    return std::get<std::string>(value);
}

}  // namespace Kelmo::Localization
