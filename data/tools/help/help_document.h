#pragma once
// The help documents of the suite are written as plain text sources (a small
// part of Markdown) and turned into RTF, which a school computer's word
// processor opens, with the pictures of the real windows embedded.
//
// Source lines:
//   # Title, ## Section, ### Subsection
//   - an item of a list, 1. an item of a numbered list
//   ![Caption](picture)          a picture by its name, with its caption
//   | cell | cell |              a table row (a row of dashes under the first is skipped)
//   anything else                a paragraph; lines that follow it join it; an empty line ends it
// In any text: **bold**, and {{file:key}}, the program's own text under key
// in the language file file.lng (menu commands, buttons, messages), so a
// document names each command as the program shows it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace help {

// A picture as the document embeds it: PNG bytes and its size in pixels.
struct Picture {
    std::string png;
    int width = 0;
    int height = 0;
};

// What a document needs from outside: a language file's text by key, a
// picture by name. Either answers nothing for what it does not know.
struct DocumentInputs {
    std::function<std::optional<std::string>(std::string_view file, std::string_view key)> languageText;
    std::function<std::optional<Picture>(std::string_view name)> picture;
};

struct ConversionResult {
    std::string rtf;
    std::vector<std::string> errors;  // unknown keys, bad lines; the document is still whole
    std::vector<std::string> missingPictures;
};

// The whole RTF document of a source text.
ConversionResult RtfFromSource(std::string_view source, const DocumentInputs& inputs);

// Every picture name a source asks for, in order, each once.
std::vector<std::string> PicturesOfSource(std::string_view source);

// Text in RTF: ASCII as it stands (braces and backslashes escaped, the apostrophe
// as the hex escape \'27), every other
// character as \uN? (N the signed 16-bit code; characters beyond the BMP as
// their two halves).
std::string RtfText(std::string_view utf8);

// A language file's items (key -> text); none when the file does not read.
std::optional<std::map<std::string, std::string>> ReadLanguageFile(const std::string& path);

}  // namespace help
