#pragma once

#include <cstdint>
#include <string_view>

// The control words the RTF reader acts on, looked up once per word.
namespace RtfKeywords {

enum class Word : std::uint8_t {
    Unknown,
    Bin,
    U,
    Uc,
    // Destinations: a group whose content is a table, or never text of the document.
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    Pn,
    Skipped,
    // Character formatting.
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    Font,
    FontSize,
    Color,
    Super,
    Sub,
    NoSuperSub,
    Caps,
    SmallCaps,
    Plain,
    // Paragraphs and special characters of the text.
    Par,
    Row,
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    Ls,
    Ilvl,
    Tab,
    Cell,
    Line,
    Symbol, // a character of its own: \emdash, \bullet, \lquote, ...
    // The document's code page and default font.
    AnsiCpg,
    Mac,
    Pc,
    Pca,
    Deff,
    // Font, colour and list tables.
    FontCharset,
    Cpg,
    Red,
    Green,
    Blue,
    List,
    ListId,
    ListLevel,
    LevelNfc,
    ListOverride,
    PnLvlBlt,
    PnLvlBody,
    PnLvlCont,
};

struct Keyword
{
    Word word = Word::Unknown;
    char16_t symbol = 0; // the character of a Word::Symbol
};

// The keyword of a control word (its letters, without parameter); Word::Unknown if none.
Keyword lookup(std::string_view letters);

} // namespace RtfKeywords
