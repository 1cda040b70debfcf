#include "platform/richtext/RtfReader.h"

#include "platform/richtext/RtfCodePage.h"
#include "platform/richtext/RtfDocumentBuilder.h"
#include "platform/richtext/RtfKeywords.h"

#include <QColor>
#include <QHashFunctions>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Rtf {
namespace {

// Limits that keep hostile input from costing more than its own size: deeper groups share the
// state of the deepest kept one; table entries beyond the limits are read and dropped.
constexpr int kMaxDepth = 512;
constexpr int kMaxFonts = 4096;
constexpr int kMaxColors = 4096;
constexpr int kMaxLists = 1024;
constexpr int kMaxListLevels = 9;
constexpr int kMaxFontName = 256;
constexpr int kMaxWordLength = 32;
constexpr int kMaxUnicodeSkip = 16;
constexpr int kDefaultHalfPoints = 24;
// Character formats kept for reuse; a document uses a handful, hostile input may use many.
constexpr size_t kMaxCachedFormats = 256;

using RtfKeywords::Word;

// Where the text of a group goes.
enum class Dest { Text, Skip, FontTable, ColorTable, ListTable, ListOverrideTable, Pn };

struct CharState
{
    int font = -1; // -1: the document's default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    int color = 0;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int vertical = 0; // 1 superscript, -1 subscript
    int caps = 0;     // 1 all capitals, 2 small capitals
    bool operator==(const CharState&) const = default;
};

struct CharStateHash
{
    size_t operator()(const CharState& s) const noexcept
    {
        return qHashMulti(0, s.font, s.halfPoints, s.color, s.bold, s.italic, s.underline, s.strike, s.hidden,
                          s.vertical, s.caps);
    }
};

struct Group
{
    Dest dest = Dest::Text;
    CharState chr;
    int uc = 1; // fallback characters after \uN
};

struct FontDef
{
    QString name;
    int codePage = 0; // 0: the document's \ansicpg
};

struct ListDef
{
    int id = 0;
    std::vector<int> levelFormats; // \levelnfc per level: 23 bullet, 255 none, else numbered
};

// False for characters that are no text of a paragraph, wherever they come from (\uN, \'hh or
// bytes of a code page): control characters other than the tab (breaks come from \par and \line
// only), and the characters a QTextDocument keeps for its own structure (paragraph separator,
// frame boundaries, embedded objects), which the writer does not write either.
bool isText(char16_t ch)
{
    return (ch >= 0x20 || ch == u'\t') && ch != QChar::ParagraphSeparator && ch != 0xFDD0 && ch != 0xFDD1 &&
           ch != QChar::ObjectReplacementCharacter;
}

class Parser
{
public:
    Parser(const QByteArray& in, QTextDocument& doc)
        : m_p(in.constData()), m_end(in.constData() + in.size()), m_builder(doc)
    {
    }

    void run()
    {
        while (m_p < m_end) {
            const char c = *m_p++;
            if (c == '{')
                openGroup();
            else if (c == '}')
                closeGroup();
            else if (c == '\\')
                controlWord();
            else if (m_skipFallback == 0 && m_cur.dest == Dest::Text && isPlainText(c))
                plainText();
            else
                textByte(static_cast<uchar>(c));
        }
        finish();
    }

private:
    // ---- groups

    void openGroup()
    {
        flushBytes();
        m_skipFallback = 0;
        m_star = false;
        if (m_stack.size() >= kMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_cur);
    }

    void closeGroup()
    {
        flushBytes();
        m_skipFallback = 0;
        m_star = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty())
            return; // a stray closing brace
        if (m_cur.dest == Dest::FontTable)
            commitFont();
        m_cur = m_stack.back();
        m_stack.pop_back();
    }

    // ---- tokens

    void controlWord()
    {
        if (m_p >= m_end)
            return;
        const char c = *m_p;
        if (!isLetter(c)) {
            ++m_p;
            controlSymbol(c);
            return;
        }
        const char* letters = m_p;
        while (m_p < m_end && isLetter(*m_p))
            ++m_p;
        const std::string_view word(letters, std::min<size_t>(m_p - letters, kMaxWordLength));
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && isDigit(m_p[1])) {
            negative = true;
            ++m_p;
        }
        while (m_p < m_end && isDigit(*m_p)) {
            hasParam = true;
            if (param < 100000000000LL)
                param = param * 10 + (*m_p - '0');
            ++m_p;
        }
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
        param = std::clamp(negative ? -param : param, -2147483647LL, 2147483647LL);
        handleWord(RtfKeywords::lookup(word), word, hasParam, static_cast<int>(param));
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            const int hi = m_p < m_end ? hexValue(*m_p) : -1;
            const int lo = m_p + 1 < m_end ? hexValue(m_p[1]) : -1;
            if (hi < 0 || lo < 0) {
                m_p = std::min(m_end, m_p + (hi < 0 ? 0 : 1));
                return;
            }
            m_p += 2;
            if (consumeFallback())
                return;
            textByteEscaped(static_cast<uchar>(hi * 16 + lo));
            return;
        }
        case '\\':
        case '{':
        case '}':
            if (!consumeFallback())
                textByteEscaped(static_cast<uchar>(c));
            return;
        case '*':
            m_star = true;
            return;
        case '~':
            unicodeText(0x00A0);
            return;
        case '_':
            unicodeText(0x2011);
            return;
        case '\r':
        case '\n':
            handleWord({Word::Par}, "par", false, 0); // a backslash before a line break is \par
            return;
        default:
            // \- (optional hyphen), \: (index entry), \| (formula) and anything unknown.
            flushBytes();
            consumeFallback();
            return;
        }
    }

    void handleWord(RtfKeywords::Keyword keyword, std::string_view w, bool hasParam, int n)
    {
        const Word k = keyword.word;
        if (k == Word::Bin) {
            flushBytes();
            const qsizetype skip = std::min<qsizetype>(hasParam && n > 0 ? n : 0, m_end - m_p);
            m_p += skip;
            return;
        }
        // \'hh is text and may carry on a multi-byte character; everything else ends a run of bytes.
        flushBytes();
        const bool star = std::exchange(m_star, false);
        if (consumeFallback())
            return;
        if (m_cur.dest == Dest::Skip)
            return;
        if (k == Word::U) {
            if (n >= -32768 && n <= 65535)
                unicodeText(static_cast<char16_t>(n < 0 ? n + 65536 : n));
            m_skipFallback = m_cur.uc;
            return;
        }
        // Groups beyond the depth limit share the deepest kept state: they may add text and
        // paragraphs, but may not change a state that the enclosing groups get back.
        if (m_overflow > 0) {
            if (m_cur.dest == Dest::Text && (k == Word::Par || k == Word::Tab || k == Word::Line))
                textWord(keyword, hasParam, n);
            return;
        }
        if (isDestination(k, star))
            return;
        if (k == Word::Uc) {
            m_cur.uc = std::clamp(n, 0, kMaxUnicodeSkip);
            return;
        }
        if (characterWord(k, hasParam, n))
            return;
        switch (m_cur.dest) {
        case Dest::Text: textWord(keyword, hasParam, n); break;
        case Dest::FontTable: fontTableWord(k, n); break;
        case Dest::ColorTable: colorTableWord(k, n); break;
        case Dest::ListTable: listTableWord(k, n); break;
        case Dest::ListOverrideTable: listOverrideWord(k, n); break;
        case Dest::Pn: pnWord(k, w); break;
        case Dest::Skip: break;
        }
    }

    // Switches the group to a destination; false when the word is not one.
    bool isDestination(Word k, bool star)
    {
        Dest dest;
        if (k == Word::FontTable)
            dest = Dest::FontTable;
        else if (k == Word::ColorTable)
            dest = Dest::ColorTable;
        else if (k == Word::ListTable)
            dest = Dest::ListTable;
        else if (k == Word::ListOverrideTable)
            dest = Dest::ListOverrideTable;
        else if (k == Word::Pn && m_cur.dest == Dest::Text)
            dest = Dest::Pn;
        else if (star || k == Word::Skipped)
            dest = Dest::Skip;
        else
            return false;
        // A destination only counts in its own group; at the top level it would swallow the rest.
        if (m_stack.empty() && m_overflow == 0)
            return dest == Dest::Skip;
        m_cur.dest = dest;
        return true;
    }

    bool characterWord(Word k, bool hasParam, int n)
    {
        CharState& s = m_cur.chr;
        const bool on = !hasParam || n != 0;
        switch (k) {
        case Word::Bold: s.bold = on; break;
        case Word::Italic: s.italic = on; break;
        case Word::Underline: s.underline = on; break;
        case Word::UnderlineNone: s.underline = false; break;
        case Word::Strike: s.strike = on; break;
        case Word::Hidden: s.hidden = on; break;
        case Word::Font:
            if (m_cur.dest == Dest::FontTable)
                return false;
            s.font = n;
            break;
        case Word::FontSize:
            if (hasParam && n > 0)
                s.halfPoints = std::clamp(n, 2, 3276);
            break;
        case Word::Color: s.color = n; break;
        case Word::Super: s.vertical = 1; break;
        case Word::Sub: s.vertical = -1; break;
        case Word::NoSuperSub: s.vertical = 0; break;
        case Word::Caps: s.caps = on ? 1 : 0; break;
        case Word::SmallCaps: s.caps = on ? 2 : 0; break;
        case Word::Plain: s = CharState(); break;
        default: return false;
        }
        return true;
    }

    void textWord(RtfKeywords::Keyword keyword, bool hasParam, int n)
    {
        switch (keyword.word) {
        case Word::Par:
        case Word::Row: paragraphEnd(); break;
        case Word::Pard: m_para = Para(); break;
        case Word::AlignLeft: m_para.alignment = Qt::AlignLeft; break;
        case Word::AlignCenter: m_para.alignment = Qt::AlignHCenter; break;
        case Word::AlignRight: m_para.alignment = Qt::AlignRight; break;
        case Word::AlignJustify: m_para.alignment = Qt::AlignJustify; break;
        case Word::Ls: m_para.ls = n; break;
        case Word::Ilvl: m_para.ilvl = std::clamp(n, 0, kMaxListLevels - 1); break;
        case Word::Tab:
        case Word::Cell: unicodeText(u'\t'); break;
        case Word::Line: unicodeText(QChar::LineSeparator); break;
        case Word::Symbol: unicodeText(keyword.symbol); break;
        case Word::AnsiCpg:
            if (hasParam)
                m_ansiCodePage = n;
            break;
        case Word::Mac: m_ansiCodePage = 10000; break;
        case Word::Pc: m_ansiCodePage = 437; break;
        case Word::Pca: m_ansiCodePage = 850; break;
        case Word::Deff:
            m_defaultFont = n;
            forgetFormats();
            break;
        default: break;
        }
    }

    void fontTableWord(Word k, int n)
    {
        if (k == Word::Font) {
            commitFont();
            m_fontOpen = true;
            m_fontId = n;
            m_fontName.clear();
            m_fontCodePage = 0;
        } else if (k == Word::FontCharset) {
            m_fontCodePage = RtfCodePage::forCharset(n);
        } else if (k == Word::Cpg) {
            m_fontCodePage = n;
        }
    }

    void commitFont()
    {
        if (!m_fontOpen)
            return;
        m_fontOpen = false;
        if (m_fonts.size() >= kMaxFonts && m_fonts.find(m_fontId) == m_fonts.end())
            return;
        forgetFormats();
        FontDef& font = m_fonts[m_fontId];
        font.name = RtfCodePage::decode(m_ansiCodePage, m_fontName).trimmed();
        font.codePage = m_fontCodePage;
    }

    void colorTableWord(Word k, int n)
    {
        const int v = std::clamp(n, 0, 255);
        if (k == Word::Red)
            m_red = v;
        else if (k == Word::Green)
            m_green = v;
        else if (k == Word::Blue)
            m_blue = v;
        else
            return;
        m_colorSet = true;
    }

    void listTableWord(Word k, int n)
    {
        if (k == Word::List) {
            if (m_lists.size() < kMaxLists)
                m_lists.emplace_back();
            else
                m_listFull = true;
            return;
        }
        if (m_lists.empty() || m_listFull)
            return;
        ListDef& list = m_lists.back();
        if (k == Word::ListId)
            list.id = n;
        else if (k == Word::ListLevel && list.levelFormats.size() < kMaxListLevels)
            list.levelFormats.push_back(0);
        else if (k == Word::LevelNfc && !list.levelFormats.empty())
            list.levelFormats.back() = n;
    }

    void listOverrideWord(Word k, int n)
    {
        if (k == Word::ListOverride) {
            m_overrideListId = 0;
        } else if (k == Word::ListId) {
            m_overrideListId = n;
        } else if (k == Word::Ls && m_overrides.size() < kMaxLists) {
            m_overrides[n] = m_overrideListId;
        }
    }

    void pnWord(Word k, std::string_view w)
    {
        if (k == Word::PnLvlBlt)
            m_para.pn = QTextListFormat::ListDisc;
        else if (k == Word::PnLvlBody || (w.starts_with("pnlvl") && k != Word::PnLvlCont))
            m_para.pn = QTextListFormat::ListDecimal;
    }

    // ---- text

    // Bytes of text up to the next brace, backslash or control character, all in one state.
    void plainText()
    {
        const char* start = m_p - 1;
        while (m_p < m_end && isPlainText(*m_p))
            ++m_p;
        if (m_bytes.isEmpty() || !(m_bytesChr == m_cur.chr))
            flushBytes();
        m_bytesChr = m_cur.chr;
        m_bytes.append(start, m_p - start);
    }

    void textByte(uchar c)
    {
        if (c == '\r' || c == '\n' || (c < 0x20 && c != '\t'))
            return;
        if (consumeFallback())
            return;
        textByteEscaped(c);
    }

    void textByteEscaped(uchar c)
    {
        switch (m_cur.dest) {
        case Dest::Text:
            if (m_bytes.isEmpty() || !(m_bytesChr == m_cur.chr))
                flushBytes();
            m_bytesChr = m_cur.chr;
            m_bytes.append(static_cast<char>(c));
            break;
        case Dest::FontTable:
            if (c == ';')
                commitFont();
            else if (m_fontOpen && m_fontName.size() < kMaxFontName)
                m_fontName.append(static_cast<char>(c));
            break;
        case Dest::ColorTable:
            if (c == ';') {
                if (m_colors.size() < kMaxColors) {
                    m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                    forgetFormats();
                }
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
            break;
        default: break;
        }
    }

    void unicodeText(char16_t ch)
    {
        flushBytes();
        if (m_cur.dest != Dest::Text || m_cur.chr.hidden)
            return;
        if (!isText(ch))
            return;
        // A character beyond U+FFFF comes as two \u escapes; the first waits for the second.
        // Half a pair is no character: it becomes U+FFFD, so the text stays valid UTF-16.
        if (QChar::isHighSurrogate(ch)) {
            endPendingSurrogate();
            m_highSurrogate = ch;
            m_highSurrogateChr = m_cur.chr;
            return;
        }
        if (QChar::isLowSurrogate(ch) && m_highSurrogate != 0) {
            const QChar pair[2] = {QChar(std::exchange(m_highSurrogate, 0)), QChar(ch)};
            m_builder.addRun(QString(pair, 2), charFormat(m_highSurrogateChr));
            return;
        }
        endPendingSurrogate();
        m_builder.addRun(QString(QChar(QChar::isLowSurrogate(ch) ? char16_t(QChar::ReplacementCharacter) : ch)),
                         charFormat(m_cur.chr));
    }

    // A high surrogate that no low one followed: U+FFFD in its place.
    void endPendingSurrogate()
    {
        if (m_highSurrogate == 0)
            return;
        m_highSurrogate = 0;
        m_builder.addRun(QString(QChar::ReplacementCharacter), charFormat(m_highSurrogateChr));
    }

    // Drops one character of the fallback text after \uN; true when it did.
    bool consumeFallback()
    {
        if (m_skipFallback <= 0)
            return false;
        --m_skipFallback;
        return true;
    }

    // Decodes the bytes of the current run in the code page of their font.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        if (!m_bytesChr.hidden) {
            endPendingSurrogate();
            m_decoded.resize(0);
            RtfCodePage::decodeAppend(codePage(m_bytesChr), m_bytes, m_decoded);
            m_decoded.removeIf([](QChar c) { return !isText(c.unicode()); });
            m_builder.addRun(m_decoded, charFormat(m_bytesChr));
        }
        m_bytes.resize(0); // both buffers keep their capacity for the next run
    }

    int codePage(const CharState& s) const
    {
        const auto it = m_fonts.find(s.font < 0 ? m_defaultFont : s.font);
        if (it != m_fonts.end() && it->second.codePage != 0)
            return it->second.codePage;
        return m_ansiCodePage;
    }

    // The format of a character state, made once and shared by every run in that state.
    const QTextCharFormat& charFormat(const CharState& s)
    {
        // Runs in a row mostly share their state; the map's entries stay put until it is emptied.
        if (m_lastFormat != nullptr && m_lastFormat->first == s)
            return m_lastFormat->second;
        auto cached = m_formats.find(s);
        if (cached == m_formats.end()) {
            if (m_formats.size() >= kMaxCachedFormats)
                forgetFormats();
            cached = m_formats.emplace(s, makeCharFormat(s)).first;
        }
        m_lastFormat = &*cached;
        return cached->second;
    }

    void forgetFormats()
    {
        m_formats.clear();
        m_lastFormat = nullptr;
    }

    QTextCharFormat makeCharFormat(const CharState& s) const
    {
        QTextCharFormat f;
        const auto font = m_fonts.find(s.font < 0 ? m_defaultFont : s.font);
        if (font != m_fonts.end() && !font->second.name.isEmpty())
            f.setFontFamilies(QStringList{font->second.name});
        f.setFontPointSize(s.halfPoints / 2.0);
        if (s.color >= 0 && static_cast<size_t>(s.color) < m_colors.size() && m_colors[s.color].isValid())
            f.setForeground(m_colors[s.color]);
        if (s.bold)
            f.setFontWeight(QFont::Bold);
        if (s.italic)
            f.setFontItalic(true);
        if (s.underline)
            f.setFontUnderline(true);
        if (s.strike)
            f.setFontStrikeOut(true);
        if (s.vertical != 0)
            f.setVerticalAlignment(s.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                  : QTextCharFormat::AlignSubScript);
        if (s.caps != 0)
            f.setFontCapitalization(s.caps == 1 ? QFont::AllUppercase : QFont::SmallCaps);
        return f;
    }

    // ---- paragraphs

    void paragraphEnd()
    {
        flushBytes();
        endPendingSurrogate();
        ParagraphStyle style;
        style.alignment = m_para.alignment;
        if (m_para.ls > 0) {
            style.listStyle = listStyle(m_para.ls, m_para.ilvl);
            style.listLevel = m_para.ilvl;
            style.listId = m_para.ls;
        } else if (m_para.pn != QTextListFormat::ListStyleUndefined) {
            style.listStyle = m_para.pn;
            style.listId = -1;
        }
        m_builder.endParagraph(style, charFormat(m_cur.chr));
    }

    QTextListFormat::Style listStyle(int ls, int level) const
    {
        constexpr int kBullet = 23, kNone = 255;
        const auto override = m_overrides.find(ls);
        if (override == m_overrides.end())
            return QTextListFormat::ListDisc; // a list the document does not describe
        for (const ListDef& list : m_lists) {
            if (list.id != override->second || list.levelFormats.empty())
                continue;
            const int nfc = list.levelFormats[std::min<size_t>(level, list.levelFormats.size() - 1)];
            if (nfc == kBullet)
                return QTextListFormat::ListDisc;
            if (nfc == kNone)
                return QTextListFormat::ListStyleUndefined;
            return QTextListFormat::ListDecimal;
        }
        return QTextListFormat::ListDisc;
    }

    void finish()
    {
        flushBytes();
        endPendingSurrogate();
        // Text after the last \par is a paragraph of its own; an empty tail is not.
        if (!m_builder.paragraphIsEmpty() || !m_builder.hasParagraphs())
            paragraphEnd();
    }

    // A byte of text that needs no more than appending: not '{', '}' or '\\', nor a control
    // character (line breaks in the file are no text, the others are left out).
    static bool isPlainText(char c)
    {
        return (static_cast<uchar>(c) >= 0x20 || c == '\t') && c != '{' && c != '}' && c != '\\';
    }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    struct Para
    {
        Qt::Alignment alignment = Qt::AlignLeft;
        QTextListFormat::Style pn = QTextListFormat::ListStyleUndefined;
        int ls = 0;
        int ilvl = 0;
    };

    const char* m_p;
    const char* m_end;
    DocumentBuilder m_builder;

    std::vector<Group> m_stack;
    Group m_cur;
    int m_overflow = 0;
    bool m_star = false;
    int m_skipFallback = 0;

    // Bytes of text not yet decoded, all in the character state m_bytesChr.
    QByteArray m_bytes;
    CharState m_bytesChr;
    QString m_decoded;
    // The first half of a surrogate pair read from \u, and its character state; 0: none.
    char16_t m_highSurrogate = 0;
    CharState m_highSurrogateChr;

    Para m_para;
    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;

    std::map<int, FontDef> m_fonts;
    bool m_fontOpen = false;
    int m_fontId = 0;
    QByteArray m_fontName;
    int m_fontCodePage = 0;

    std::vector<QColor> m_colors;
    // Made from the font and colour tables: emptied when either changes.
    std::unordered_map<CharState, QTextCharFormat, CharStateHash> m_formats;
    const std::pair<const CharState, QTextCharFormat>* m_lastFormat = nullptr;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    std::vector<ListDef> m_lists;
    bool m_listFull = false;
    std::map<int, int> m_overrides; // \ls -> \listid
    int m_overrideListId = 0;
};

} // namespace

bool isRtf(const QByteArray& bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

void read(const QByteArray& rtf, QTextDocument& doc)
{
    // Reading is one change of the document (the builder's edit block): no undo steps, and one
    // layout at the end instead of the cursor's position worked out again after every run of text.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    Parser(rtf, doc).run();
    doc.setUndoRedoEnabled(undo);
}

} // namespace Rtf
