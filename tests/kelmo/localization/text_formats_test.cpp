// Text tables: the three file forms read the same table to the same strings, the comma-separated
// reader's rules, and what broken text gives.
#include <gtest/gtest.h>

#include <string>

#include "kelmo/localization/csv_reader.h"
#include "kelmo/localization/loadable_lang_text.h"
#include "kelmo/localization/localization_text.h"
#include "kelmo/localization/shipped_text_tables.h"
#include "localization_world.h"

namespace {

using namespace l10n_test;
using Kelmo::TextFormat;
using Kelmo::Localization::CSVReader;
using Kelmo::Localization::LoadableLangText;
using Kelmo::Localization::LocalizationText;
using Kelmo::Localization::LocalTextData;

// Keeps the order and any repeated key, so a comparison with the result also covers both.
std::vector<std::pair<std::string, std::string>> Entries(const LocalizationText& t) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const LocalTextData& d : t.data) out.emplace_back(d.key, d.text);
    return out;
}

// The entries cover what the forms treat differently: non-ASCII text, a comma, a number that must
// stay text, inner quotes and an empty string.
const std::vector<std::pair<std::string, std::string>> kExpected = {
    {"play_btn", "Играть"}, {"greeting", "Hello, world"}, {"count", "12"}, {"quote", "say \"hi\" now"}, {"empty", ""}};

TEST(TextFormats, EveryFormParsesTheSameTableToTheSameStrings) {
    // The extra "comment" and "version" members must not disturb the parse or show up in the
    // entries.
    const std::string json = R"({"data": [
        {"key": "play_btn", "text": "Играть", "comment": "ignored"},
        {"key": "greeting", "text": "Hello, world"},
        {"key": "count", "text": "12"},
        {"key": "quote", "text": "say \"hi\" now"},
        {"key": "empty", "text": ""}], "version": 3})";
    const std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
        <LocalizationText><data>
          <String key="play_btn" text="Играть"/>
          <String key="greeting" text="Hello, world"/>
          <String key="count" text="12"/>
          <String key="quote" text="say &quot;hi&quot; now"/>
          <String key="empty" text=""/>
        </data></LocalizationText>)";
    // Quoted cells keep their commas; inner quotes survive (only the outer ones are removed).
    const std::string csv = "Keys,English,Russian\r\n"
                            "play_btn,Play,Играть\r\n"
                            "greeting,Hi,\"Hello, world\"\r\n"
                            "count,12,12\r\n"
                            "quote,x,\"say \"hi\" now\"\r\n"
                            "empty,,\r\n";
    // Holds a pointer, so one string can serve two formats; the strings above must outlive the
    // cases.
    struct Case {
        TextFormat format;
        const std::string* content;
    };
    // The single-root and several-root formats are given the same text and must read it alike.
    // Obsolete is the comma-separated form.
    const Case cases[] = {{TextFormat::JsonSingleRoot, &json}, {TextFormat::JsonSeveralRoot, &json},
                          {TextFormat::XmlSingleRoot, &xml},   {TextFormat::XmlSeveralRoot, &xml},
                          {TextFormat::Obsolete, &csv}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Kelmo::Localization::TextFormatName(c.format));
        std::shared_ptr<LocalizationText> table;
        std::string error;
        // "Russian" picks the column of the comma-separated table. Its "greeting" row has "Hi"
        // under English and "Hello, world" under Russian, so reading the wrong column would show.
        ASSERT_TRUE(LocalizationText::TryParse(*c.content, c.format, table, "Russian", &error)) << error;
        EXPECT_EQ(Entries(*table), kExpected);
    }
}

TEST(TextFormats, BrokenTextFailsWithAReason) {
    struct Case {
        const char* what;
        TextFormat format;
        std::string content;
    };
    // The comma-separated rows fail for different reasons: nothing after the header, no "Russian"
    // in the header, a row "short" with a single cell where two are needed, and an open quote that
    // would swallow the next line. The last row has valid JSON but a format that holds no tables.
    const Case cases[] = {
        {"cut short", TextFormat::JsonSingleRoot, R"({"data": [{"key": "a", "te)"},
        {"not an object", TextFormat::JsonSingleRoot, R"([{"key": "a", "text": "b"}])"},
        {"data not a list", TextFormat::JsonSingleRoot, R"({"data": {"key": "a"}})"},
        {"a text that is a number", TextFormat::JsonSingleRoot, R"({"data": [{"key": "a", "text": 5}]})"},
        {"an error page", TextFormat::JsonSingleRoot, "<html><body>502 Bad Gateway</body></html>"},
        {"empty", TextFormat::JsonSingleRoot, ""},
        {"cut short", TextFormat::XmlSingleRoot, R"(<LocalizationText><data><String key="a" text="b"/></da)"},
        {"another root", TextFormat::XmlSingleRoot, R"(<Texts><data><String key="a" text="b"/></data></Texts>)"},
        {"an error page", TextFormat::XmlSingleRoot, "<html><body>502 Bad Gateway</body>"},
        {"header only", TextFormat::Obsolete, "Keys,English,Russian\n"},
        {"no language column", TextFormat::Obsolete, "Keys,English\nplay_btn,Play\n"},
        {"a row without its language cell", TextFormat::Obsolete, "Keys,Russian\nplay_btn,Играть\nshort\n"},
        {"a quote never closed", TextFormat::Obsolete, "Keys,Russian\nplay_btn,\"Играть\nnext,x\n"},
        {"no tables in this format", TextFormat::none, R"({"data": []})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " / " + Kelmo::Localization::TextFormatName(c.format));
        // Starts as a real table, so the null check below proves that a failed parse clears the
        // caller's pointer instead of leaving old content in it.
        std::shared_ptr<LocalizationText> table = std::make_shared<LocalizationText>();
        std::string error;
        EXPECT_FALSE(LocalizationText::TryParse(c.content, c.format, table, "Russian", &error));
        EXPECT_EQ(table, nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(TextFormats, TablesWithoutEntriesParseAndMissEveryKey) {
    // A missing or null "data" counts as an empty table, while "data" of another type, such as an
    // object, is an error in the test above.
    for (const char* json : {R"({"data": []})", R"({})", R"({"data": null})"}) {
        SCOPED_TRACE(json);
        std::shared_ptr<LocalizationText> table;
        ASSERT_TRUE(LocalizationText::TryParse(json, TextFormat::JsonSingleRoot, table, ""));
        EXPECT_TRUE(table->data.empty());
        // For an unknown key, Get returns its second argument.
        EXPECT_EQ(table->Get("play_btn", "Play"), "Play");
    }
    std::shared_ptr<LocalizationText> table;
    // The XML form may likewise leave out the data element altogether.
    ASSERT_TRUE(LocalizationText::TryParse("<LocalizationText/>", TextFormat::XmlSingleRoot, table, ""));
    EXPECT_TRUE(table->data.empty());
}

TEST(CsvReader, SplitsLinesAndCellsConvertsNumbersAndSkipsEmptyLines) {
    // LF CR is one break; the empty line and the line with an empty first cell are skipped.
    const std::string data = "Keys,English,Note\n\r"
                             "a,\"Hello, world\",x\r\n"
                             "\n"
                             ",skipped,\n"
                             "b,a\\b,007\r"
                             "c,1.50, spaced \n";
    // Of the five lines after the header, the empty one and the one that starts with a comma give
    // no row, which leaves a, b and c.
    auto rows = CSVReader::Read(data);
    ASSERT_TRUE(rows) << rows.error().message;
    ASSERT_EQ(rows->size(), 3u);
    const auto& r = *rows;
    // std::get throws when the cell holds another type, so these lines check the converted type as
    // well as the value.
    EXPECT_EQ(std::get<std::string>(r[0].at("English")), "Hello, world");
    // The cell is a\b in the data; the backslash is dropped.
    EXPECT_EQ(std::get<std::string>(r[1].at("English")), "ab");
    // 007 becomes the int 7, so its leading zeros are gone and ToText gives "7". In the same way
    // 1.50 becomes the float 1.5 and reads back as "1.5".
    EXPECT_EQ(std::get<int>(r[1].at("Note")), 7);
    EXPECT_EQ(std::get<float>(r[2].at("English")), 1.5f);
    EXPECT_EQ(CSVReader::ToText(r[1].at("Note")), "7");
    EXPECT_EQ(CSVReader::ToText(r[2].at("English")), "1.5");

    std::shared_ptr<LocalizationText> table;
    // The same data read through the table parser, with "Note" in the place of a language: numbers
    // arrive as their converted text, and the spaces around "spaced" are trimmed.
    ASSERT_TRUE(LocalizationText::TryParse(data, TextFormat::Obsolete, table, "Note"));
    EXPECT_EQ(Entries(*table), (std::vector<std::pair<std::string, std::string>>{{"a", "x"}, {"b", "7"}, {"c", "spaced"}}));

    // Too little text is an empty list for the reader, not an error. TryParse is stricter and
    // refuses a table that has only a header.
    EXPECT_TRUE(CSVReader::Read("Keys,English")->empty()) << "fewer than two lines";
    // An empty line splits into one empty cell, not into none.
    EXPECT_EQ(CSVReader::SplitCells(""), std::vector<std::string>{""});
    // Splitting leaves the outer quotes on the cell; Read takes them off later. A comma at the end
    // adds an empty last cell.
    EXPECT_EQ(CSVReader::SplitCells("a,\"b,c\",d,"), (std::vector<std::string>{"a", "\"b,c\"", "d", ""}));
}

// Quoted cells as other tools write them: commas, doubled quotes and line breaks inside quotes.
TEST(CsvReader, QuotedCellsHoldCommasDoubledQuotesAndLineBreaks) {
    struct Case {
        const char* what;
        std::string row;
        std::string text;
    };
    // For the row with only a doubled quote, the cell is four quote characters: the outer two are
    // removed and the inner two become one. Line breaks inside quotes are kept as written, so CR
    // LF does not turn into LF.
    const Case kCases[] = {
        {"comma", "k,\"a, b\"", "a, b"},
        {"doubled quotes", "k,\"say \"\"hi\"\"\"", "say \"hi\""},
        {"only a doubled quote", "k,\"\"\"\"", "\""},
        {"LF inside quotes", "k,\"one\ntwo\"", "one\ntwo"},
        {"CR LF inside quotes", "k,\"one\r\ntwo\"", "one\r\ntwo"},
        {"empty quoted", "k,\"\"", ""},
    };
    for (const Case& c : kCases) {
        // The row is followed by a plain one. If a break inside quotes ended the row, there would
        // be three rows instead of two; if the closing quote were missed, "next" would be lost in
        // the cell.
        auto rows = CSVReader::Read("Keys,English\n" + c.row + "\nnext,x\n");
        ASSERT_TRUE(rows) << c.what << ": " << rows.error().message;
        ASSERT_EQ(rows->size(), 2u) << c.what;
        EXPECT_EQ(std::get<std::string>((*rows)[0].at("English")), c.text) << c.what;
        EXPECT_EQ(std::get<std::string>((*rows)[1].at("Keys")), "next") << c.what << ": the next line is its own row";
    }
}

TEST(CsvReader, AnOpenQuoteIsAnErrorAndAHugeLineIsReadInOnePass) {
    const auto open = CSVReader::Read("Keys,English\na,\"never closed\nb,c\n");
    ASSERT_FALSE(open);
    // Lines are counted from 1 with the header included, and the number is that of the line where
    // the quote opens, although the search for its end runs through the rest of the text.
    EXPECT_EQ(open.error().message, "line 2: a quoted cell is not closed");

    // A megabyte of quoted commas: the old lookahead recursed per character and overflowed.
    const std::string cell = "\"" + std::string(1 << 20, ',') + "\"";
    auto rows = CSVReader::Read("Keys,English\nk," + cell + "\n");
    ASSERT_TRUE(rows) << rows.error().message;
    ASSERT_EQ(rows->size(), 1u);
    // All 1,048,576 commas belong to one cell, with only the two outer quotes removed.
    EXPECT_EQ(std::get<std::string>((*rows)[0].at("English")).size(), std::size_t{1} << 20);
}

TEST(TextFormats, TheLoaderRefusesFormatsWithoutTablesAndNamesItsTable) {
    DeviceGuard device;
    // A bare KelmoWorld without InitLocalization::Register, so the loader built below is the
    // test's own and `delivered` counts only its calls.
    kelmo_test::KelmoWorld k(LocalizationWorld::Options(GameSettings()));
    int delivered = 0;
    auto count = [&](std::shared_ptr<LocalizationText>, bool, Language) { ++delivered; };
    // The constructor itself logs the refusal: the error is counted before LoadAsync is called.
    auto obsolete = std::make_shared<LoadableLangText>(Kelmo::Utility::PathInfo{"LanguageText/Text", ""},
                                                       TextFormat::Obsolete, count, Language::English);
    EXPECT_EQ(k.Count(engine::LogLevel::Error,
                      "Kelmo Localization ► LoadableLangText are not supported text format Obsolete"),
              1);
    // Loading a refused format is harmless to a waiting caller: the loader still reports that it
    // is done, but the callback is not called.
    obsolete->LoadAsync();
    k.world.Step(3);
    EXPECT_TRUE(obsolete->isDone());
    EXPECT_EQ(delivered, 0);

    struct Case {
        Kelmo::Utility::PathInfo path;
        std::vector<std::string> local;
        Language lang;
        const char* identifier;
        bool web;
    };
    const Case cases[] = {
        {{"LanguageText/Text", ""}, {}, Language::English, "LanguageText/Textenglish", false},
        {{"https://cdn.example.org/orvik/LanguageText/Text", ""}, {}, Language::Russian,
         "https://cdn.example.org/orvik/LanguageText/Textrussian", true},
        // A local language's root is cut to its last folder: shipped, never fetched.
        {{"https://cdn.example.org/orvik/LanguageText/Text", ""}, {"English"}, Language::English,
         "LanguageText/Textenglish", false},
        {{"https://cdn.example.org/orvik/texts/", ".txt"}, {"Russian"}, Language::Russian, "texts/russian.txt", false},
    };
    for (const Case& c : cases) {
        Kelmo::KelmoSettingsData s = GameSettings();
        s.localized_local_storage = c.local;
        // The loader is not handed the list of local languages, so each case needs a world with
        // its own settings before the loader is built.
        kelmo_test::KelmoWorld world(LocalizationWorld::Options(s));
        // LoadAsync is not called, so these web addresses are only examined, and nothing is
        // fetched.
        LoadableLangText loader(c.path, TextFormat::JsonSingleRoot, count, c.lang);
        EXPECT_EQ(loader.identifier(), c.identifier);
        EXPECT_EQ(loader.IsWebAddress(), c.web);
    }
}

TEST(TextFormats, TheCachePathNamesTheTableAndTheVersion) {
    DeviceGuard device;
    device->version = "1.4";
    // Only the last part of the address goes into the file name, "Textenglish", followed by the
    // version "1.4" and ".t".
    auto path = LoadableLangText::GetCachePath("https://cdn.example.org/LanguageText/Textenglish");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, device->CachePath().string() + "/CachedText/Textenglish1.4.t");
    // The folder exists once the path has been handed out, so a caller can write to it straight
    // away.
    EXPECT_TRUE(std::filesystem::is_directory(device->CachePath() / "CachedText"));
}

TEST(ShippedTables, EnglishAndRussianParseAndHoldTheSameKeys) {
    // Keys are kept in table order under each resource name, without removing repeats.
    std::map<std::string, std::vector<std::string>> keys;
    for (const auto& table : Kelmo::Localization::ShippedTextTables()) {
        std::shared_ptr<LocalizationText> parsed;
        std::string error;
        ASSERT_TRUE(LocalizationText::TryParse(table.text, TextFormat::JsonSingleRoot, parsed, "", &error))
            << table.resource << ": " << error;
        // Creates the entry even for a table with no keys, so the size checked below is the number
        // of distinct resources.
        auto& list = keys[std::string(table.resource)];
        for (const LocalTextData& d : parsed->data) {
            EXPECT_FALSE(d.text.empty()) << table.resource << " " << d.key;
            list.push_back(d.key);
        }
    }
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_TRUE(keys.count("LanguageText/Textenglish"));
    ASSERT_TRUE(keys.count("LanguageText/Textrussian"));
    // Compares the lists in order, so a key added to one table must be added to the other at the
    // same position.
    EXPECT_EQ(keys["LanguageText/Textenglish"], keys["LanguageText/Textrussian"]);
    // adjacent_find sees only neighbours, so a copy is sorted first to bring equal keys together.
    // Checking English is enough, because the line above compares the Russian list with it.
    auto sorted = keys["LanguageText/Textenglish"];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a key is listed twice";
}

}  // namespace
