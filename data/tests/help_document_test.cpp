// The help documents' conversion from their text sources into RTF.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "data/tools/help/help_document.h"

namespace {

// Builds the converter's two lookups from plain maps. By default it holds one text and no
// pictures. The layout test expects {{stepwell:fileSave}} to come out as this text, so the
// converter asks for file "stepwell.lng".
help::DocumentInputs inputs(std::map<std::string, std::string> texts = {{"stepwell.lng:fileSave", "Зберегти"}},
                            std::map<std::string, help::Picture> pictures = {})
{
    return {
        [texts](std::string_view file, std::string_view key) -> std::optional<std::string> {
            // The text map is keyed "file:key". A miss returns nullopt, which the conversion
            // reports as an error.
            const auto found = texts.find(std::string(file) + ":" + std::string(key));
            return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
        },
        [pictures](std::string_view name) -> std::optional<help::Picture> {
            const auto found = pictures.find(std::string(name));
            return found == pictures.end() ? std::nullopt : std::optional<help::Picture>(found->second);
        },
    };
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(HelpDocument, TextIsEscapedForRtf)
{
    const struct {
        const char* utf8;
        const char* rtf;
    } cases[] = {
        {"a{b}c\\d", "a\\{b\\}c\\\\d"},
        {"Так", "\\u1058?\\u1072?\\u1082?"},
        {"x²−2", "x\\u178?\\u8722?2"},
        {"ʼ", "\\u700?"},
        {"в'я", "\\u1074?\\'27\\u1103?"},
        {"\xF0\x9D\x91\xA5", "\\u-10187?\\u-9115?"},  // a character beyond the BMP as its two halves
        {"bad\xFFtail", "bad\\u-3?tail"},               // an invalid byte reads as U+FFFD
    };
    for (const auto& c : cases)
        EXPECT_EQ(help::RtfText(c.utf8), c.rtf) << c.utf8;
}

TEST(HelpDocument, LinesBecomeHeadingsListsTablesAndParagraphs)
{
    // Consecutive text lines form one paragraph. The markers used here are "#" and "##" for
    // headings, "-" for bullets, "2." for numbered items, "**" for bold and pipes for table rows.
    const help::ConversionResult result = help::RtfFromSource("# Посібник\n"
                                                              "Перший рядок\n"
                                                              "того самого абзацу.\n"
                                                              "\n"
                                                              "## Меню\n"
                                                              "- «{{stepwell:fileSave}}» зберігає\n"
                                                              "2. **Крок** другий\n"
                                                              "| Кнопка | Дія |\n"
                                                              "|---|---|\n"
                                                              "| A | B |\n",
                                                              inputs());
    EXPECT_TRUE(result.errors.empty());
    const std::string& rtf = result.rtf;
    // The document must open with the RTF header declaring code page 1251 and end with "}\n".
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
    EXPECT_EQ(rtf.back(), '\n');
    EXPECT_EQ(rtf[rtf.size() - 2], '}');
    // The title goes into the document's information as well.
    EXPECT_TRUE(contains(rtf, "{\\info{\\title " + help::RtfText("Посібник") + "}}"));
    // The two source lines are joined with one space into a single paragraph.
    EXPECT_TRUE(contains(rtf, help::RtfText("Перший рядок того самого абзацу.") + "\\par"));
    EXPECT_TRUE(contains(rtf, "\\bullet\\tab " + help::RtfText("«Зберегти» зберігає")));
    EXPECT_TRUE(contains(rtf, "2.\\tab {\\b " + help::RtfText("Крок") + "}" + help::RtfText(" другий")));
    // Two rows of two cells: the rule row is skipped, the first row is bold.
    std::size_t rows = 0;
    // Counts each \row control word. The rule row "|---|---|" must add none.
    for (std::size_t at = rtf.find("\\row"); at != std::string::npos; at = rtf.find("\\row", at + 1))
        ++rows;
    EXPECT_EQ(rows, 2u);
    // Header cells are bold, while the body cell "A" carries no \b.
    EXPECT_TRUE(contains(rtf, "\\intbl\\f0\\fs22\\b " + help::RtfText("Кнопка") + "\\cell"));
    EXPECT_TRUE(contains(rtf, "\\intbl\\f0\\fs22 A\\cell"));
    // Braces stay balanced, so a reader sees one whole document.
    int depth = 0;
    // Skipping the character after each backslash keeps escaped \{ and \} out of the depth count.
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST(HelpDocument, UnknownLanguageKeysAreErrors)
{
    const help::ConversionResult result =
        help::RtfFromSource("Натисніть {{stepwell:noSuchKey}} і {{nofile}}.", inputs());
    // There is one error per unresolved placeholder, in source order. This includes {{nofile}},
    // which has no key part.
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_TRUE(contains(result.errors[0], "noSuchKey"));
    EXPECT_TRUE(contains(result.errors[1], "nofile"));
}

TEST(HelpDocument, PicturesAreEmbeddedScaledToThePageOrReportedMissing)
{
    // The 0xFF byte checks that high bytes come out as two hex digits.
    const help::Picture wide{std::string("\x89PNG\x01\xFF", 6), 1024, 768};
    const help::ConversionResult result = help::RtfFromSource("![Головне вікно](main)\n![Немає](absent)\n",
                                                              inputs({}, {{"main", wide}}));
    // The width goal is 9921. The height keeps the 4:3 ratio: 768 * 9921 / 1024 = 7440.75, written
    // as 7440. The bytes follow a newline as lowercase hex.
    EXPECT_TRUE(contains(result.rtf, "{\\pict\\pngblip\\picw1024\\pich768\\picwgoal9921\\pichgoal7440\n89504e4701ff}"));
    EXPECT_TRUE(contains(result.rtf, help::RtfText("Головне вікно") + "\\par"));
    ASSERT_EQ(result.missingPictures.size(), 1u);
    EXPECT_EQ(result.missingPictures[0], "absent");
    // Names are listed in order of first appearance, with the repeated "one" dropped.
    EXPECT_EQ(help::PicturesOfSource("![a](one)\ntext\n![b](two)\n![c](one)\n"),
              (std::vector<std::string>{"one", "two"}));
}

}  // namespace
