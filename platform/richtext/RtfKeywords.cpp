/*
 * Maps the letters of an RTF control word to the reader's keyword, through a table built on first
 * use and searched by binary search. table() fills the table from the known words plus a list of
 * destinations that all map to Word::Skipped, then sorts it by letters. lookup() runs lower_bound
 * over it and returns a default Keyword (Word::Unknown) unless an entry matches exactly. The table
 * is never changed after it is built, and C++ runs the static's initialisation only once, even
 * when the first calls come from several threads.
 */
#include "platform/richtext/RtfKeywords.h"

#include <algorithm>
#include <vector>

namespace RtfKeywords {
namespace {

// The views point at string literals, which have static storage, so they stay valid for the life
// of the table.
struct Entry
{
    std::string_view letters;
    // For Word::Symbol entries this also carries the character to insert; other entries leave it
    // 0.
    Keyword keyword;
};

// Every control word the reader knows, sorted once for a binary search: a long document has a
// control word every few bytes.
const std::vector<Entry>& table()
{
    // The lambda runs on the first call only; later calls get the same sorted vector.
    static const std::vector<Entry> sorted = [] {
        using W = Word;
        // Several spellings may share one Word, e.g. every underline variant gives Underline.
        // Words not listed here come back as Unknown.
        std::vector<Entry> entries = {
            {"bin", {W::Bin}}, {"u", {W::U}}, {"uc", {W::Uc}},

            {"fonttbl", {W::FontTable}}, {"colortbl", {W::ColorTable}}, {"listtable", {W::ListTable}},
            {"listoverridetable", {W::ListOverrideTable}}, {"pn", {W::Pn}},

            {"b", {W::Bold}}, {"i", {W::Italic}}, {"ul", {W::Underline}}, {"uld", {W::Underline}},
            {"uldash", {W::Underline}}, {"uldashd", {W::Underline}}, {"uldashdd", {W::Underline}},
            {"uldb", {W::Underline}}, {"ulth", {W::Underline}}, {"ulw", {W::Underline}},
            {"ulwave", {W::Underline}}, {"ulhwave", {W::Underline}}, {"ululdbwave", {W::Underline}},
            {"ulthd", {W::Underline}}, {"ulthdash", {W::Underline}}, {"ulnone", {W::UnderlineNone}},
            {"strike", {W::Strike}}, {"striked", {W::Strike}}, {"v", {W::Hidden}}, {"f", {W::Font}},
            {"fs", {W::FontSize}}, {"cf", {W::Color}}, {"super", {W::Super}}, {"sub", {W::Sub}},
            {"nosupersub", {W::NoSuperSub}}, {"caps", {W::Caps}}, {"scaps", {W::SmallCaps}},
            {"plain", {W::Plain}},

            {"par", {W::Par}}, {"row", {W::Row}}, {"pard", {W::Pard}}, {"ql", {W::AlignLeft}},
            {"qc", {W::AlignCenter}}, {"qr", {W::AlignRight}}, {"qj", {W::AlignJustify}}, {"ls", {W::Ls}},
            {"ilvl", {W::Ilvl}}, {"tab", {W::Tab}}, {"cell", {W::Cell}}, {"line", {W::Line}},
            {"emdash", {W::Symbol, 0x2014}}, {"endash", {W::Symbol, 0x2013}},
            {"bullet", {W::Symbol, 0x2022}}, {"lquote", {W::Symbol, 0x2018}},
            {"rquote", {W::Symbol, 0x2019}}, {"ldblquote", {W::Symbol, 0x201C}},
            {"rdblquote", {W::Symbol, 0x201D}}, {"emspace", {W::Symbol, 0x2003}},
            {"enspace", {W::Symbol, 0x2002}}, {"qmspace", {W::Symbol, 0x2005}},
            {"zwj", {W::Symbol, 0x200D}}, {"zwnj", {W::Symbol, 0x200C}},

            {"ansicpg", {W::AnsiCpg}}, {"mac", {W::Mac}}, {"pc", {W::Pc}}, {"pca", {W::Pca}},
            {"deff", {W::Deff}},

            {"fcharset", {W::FontCharset}}, {"cpg", {W::Cpg}}, {"red", {W::Red}}, {"green", {W::Green}},
            {"blue", {W::Blue}}, {"list", {W::List}}, {"listid", {W::ListId}}, {"listlevel", {W::ListLevel}},
            {"levelnfc", {W::LevelNfc}}, {"listoverride", {W::ListOverride}}, {"pnlvlblt", {W::PnLvlBlt}},
            {"pnlvlbody", {W::PnLvlBody}}, {"pnlvlcont", {W::PnLvlCont}},
        };
        // Destinations whose content is never text of the document.
        for (const std::string_view skipped :
             {"info", "stylesheet", "pict", "objdata", "header", "headerl", "headerr", "headerf", "footer",
              "footerl", "footerr", "footerf", "footnote", "annotation", "fldinst", "xe", "tc", "txe", "rxe",
              "bkmkstart", "bkmkend", "atnid", "atnauthor", "atrfstart", "atrfend", "ftnsep", "ftnsepc", "ftncn",
              "aftnsep", "aftnsepc", "aftncn", "filetbl", "revtbl", "rsidtbl", "pgdsctbl", "themedata",
              "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "generator", "listtext", "pntext",
              "pnseclvl", "nonshppict", "shp", "shpinst", "template", "userprops", "docvar", "falt", "panose",
              "leveltext", "levelnumbers", "listname", "fontemb", "fontfile", "picprop", "do",
              "expandedcolortbl", "mmathPr", "operator", "author", "title", "subject", "keywords", "comment",
              "doccomm"})
            entries.push_back({skipped, {W::Skipped}});
        // lookup's lower_bound relies on this order (string_view's byte-wise comparison), so the
        // comparison must stay the same as the one in lookup.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.letters < b.letters; });
        return entries;
    }();
    return sorted;
}

} // namespace

Keyword lookup(std::string_view letters)
{
    const std::vector<Entry>& entries = table();
    // Finds the first entry whose letters are not less than the word. For "ulx" the ul* entries
    // all compare less ('x' > 'w' in "ulwave"), so it lands on "userprops".
    const auto it = std::lower_bound(entries.begin(), entries.end(), letters,
                                     [](const Entry& e, std::string_view w) { return e.letters < w; });
    // lower_bound only gives the nearest position, so an exact comparison is needed. The "ulx"
    // search above fails it and yields Word::Unknown with symbol 0.
    if (it == entries.end() || it->letters != letters)
        return {};
    return it->keyword;
}

} // namespace RtfKeywords
