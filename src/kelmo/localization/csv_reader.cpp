#include "kelmo/localization/csv_reader.h"

#include <regex>

#include "math/number_text.h"

namespace Kelmo::Localization {
namespace {

const std::regex& LineSplit() {
    static const std::regex re{std::string(CSVReader::LINE_SPLIT_RE), std::regex::ECMAScript | std::regex::optimize};
    return re;
}

const std::regex& CellSplit() {
    static const std::regex re{std::string(CSVReader::SPLIT_RE), std::regex::ECMAScript | std::regex::optimize};
    return re;
}

std::vector<std::string> SplitBy(std::string_view text, const std::regex& re) {
    std::vector<std::string> pieces;
    auto begin = text.begin();
    for (std::cregex_iterator it(text.data(), text.data() + text.size(), re), end; it != end; ++it) {
        const auto& m = *it;
        pieces.emplace_back(begin, text.begin() + m.position(0));
        begin = text.begin() + m.position(0) + m.length(0);
    }
    pieces.emplace_back(begin, text.end());
    return pieces;
}

std::string CleanCell(std::string_view cell) {
    const auto first = cell.find_first_not_of('"');
    if (first == std::string_view::npos) return {};
    cell = cell.substr(first, cell.find_last_not_of('"') - first + 1);
    std::string out;
    out.reserve(cell.size());
    for (char c : cell)
        if (c != '\\') out += c;
    return out;
}

CSVReader::Value Convert(std::string text) {
    if (auto i = math::ParseInt(text)) return *i;
    if (auto f = math::ParseFloat(text)) return *f;
    return text;
}

}  // namespace

std::vector<std::string> CSVReader::SplitLines(std::string_view data) { return SplitBy(data, LineSplit()); }

std::vector<std::string> CSVReader::SplitCells(std::string_view line) { return SplitBy(line, CellSplit()); }

math::Result<std::vector<CSVReader::Row>> CSVReader::Read(std::string_view data) {
    std::vector<Row> rows;
    const std::vector<std::string> lines = SplitLines(data);
    if (lines.size() < 2) return rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > kMaxLineLength)
            return math::Error{math::ErrorCode::InvalidData,
                                  "line " + std::to_string(i + 1) + " is longer than " +
                                      std::to_string(kMaxLineLength) + " characters"};
    }
    const std::vector<std::string> header = SplitCells(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = SplitCells(lines[i]);
        if (cells.empty() || cells[0].empty()) continue;
        Row row;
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
