/*
 * Turns a QTextDocument into RTF bytes in two passes over its blocks. The first pass,
 * collectTables, gathers the font families and colours used by every fragment, and by the mark of
 * each empty paragraph, into tables. It also notes whether any bullet list needs a Symbol font.
 * The second pass, writeBody, writes paragraph properties only where they change and character
 * control words only for properties that differ from the previous run, tracking this in m_current
 * and m_delimit. run() then builds the header from the completed tables and places it before the
 * body.
 */
#include "platform/richtext/RtfWriter.h"

#include "platform/richtext/RtfCodePage.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace Rtf {
namespace {

// The character format of a run as RTF sees it.
struct RunFormat
{
    // The -1 starting values differ from every real index and size, so the first run always writes
    // \f and \fs.
    int font = -1;
    int halfPoints = -1;
    // An index into the colour table, where 0 is automatic, so a first run with no colour writes
    // no \cf.
    int color = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    // 1 is superscript, -1 is subscript and 0 is the normal baseline.
    int vertical = 0;
};

// Only disc, circle and square lists count as bullets; writeBody writes every other list style as
// a decimal numbered list.
bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

class Writer
{
public:
    explicit Writer(const QTextDocument& doc) : m_doc(doc) {}

    // collectTables must run before writeBody, because the body uses m_symbolFont and expects
    // fontIndex and colorIndex to find entries that are already in the tables.
    QByteArray run()
    {
        collectTables();
        QByteArray body;
        writeBody(body);

        // \deff0 makes font 0 the default, and the fixed code page 1252 matches the bytes that
        // appendText writes.
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            // Names go through appendText, so braces, backslashes and characters outside ASCII in
            // a family name are escaped.
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            appendText(out, m_fonts[i]);
            out += ";}";
        }
        // The Symbol font takes the index just after the last collected family, as set at the end
        // of collectTables.
        if (m_symbolFont >= 0)
            out += "{\\f" + QByteArray::number(m_symbolFont) + "\\fnil\\fcharset2 Symbol;}";
        out += "}\r\n";
        if (!m_colors.isEmpty()) {
            // The lone ';' is an empty first entry, the automatic colour, so stored colours start
            // at index 1, which is what colorIndex returns.
            out += "{\\colortbl ;";
            for (const QColor& c : std::as_const(m_colors))
                out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                       "\\blue" + QByteArray::number(c.blue()) + ';';
            out += "}\r\n";
        }
        out += "\\viewkind4\\uc1";
        out += body;
        out += "}\r\n";
        return out;
    }

private:
    // Takes the first non-empty family of the format, falling back to the document's default font.
    QString family(const QTextCharFormat& f) const
    {
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
        return m_doc.defaultFont().family();
    }

    // Takes an explicit positive point size, else the default font's size; if that is not positive
    // (a font sized in pixels gives -1), it uses 12.
    double pointSize(const QTextCharFormat& f) const
    {
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            return f.fontPointSize();
        return m_doc.defaultFont().pointSizeF() > 0 ? m_doc.defaultFont().pointSizeF() : 12.0;
    }

    // An invalid QColor means no explicit colour, and colorIndex maps it to 0.
    static QColor color(const QTextCharFormat& f)
    {
        if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush)
            return QColor();
        return f.foreground().color();
    }

    void collectTables()
    {
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
            // Setting 0 here only records that a bullet exists; the real index is assigned after
            // the loop.
            if (b.textList() != nullptr && isBullet(b.textList()->format().style()))
                m_symbolFont = 0;
            // A block of length 1 holds only its paragraph mark; writeBody writes that mark's
            // format, so its font and colour must be in the tables.
            if (b.length() <= 1) {
                fontIndex(b.charFormat());
                colorIndex(b.charFormat());
            }
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                fontIndex(f);
                colorIndex(f);
            }
        }
        // For example, with three families collected, the Symbol font becomes \f3.
        if (m_symbolFont >= 0)
            m_symbolFont = static_cast<int>(m_fonts.size());
    }

    // A linear search, so a repeated family maps to its first index and the table stays free of
    // duplicates.
    int fontIndex(const QTextCharFormat& f)
    {
        const QString name = family(f);
        int i = static_cast<int>(m_fonts.indexOf(name));
        if (i < 0) {
            i = static_cast<int>(m_fonts.size());
            m_fonts.append(name);
        }
        return i;
    }

    // 0 is the automatic colour, the table's empty first entry.
    int colorIndex(const QTextCharFormat& f)
    {
        const QColor c = color(f);
        if (!c.isValid())
            return 0;
        // QColor::rgb() is always opaque, so colours that differ only in alpha or colour spec
        // share one entry.
        const QColor rgb = QColor::fromRgb(c.rgb());
        int i = static_cast<int>(m_colors.indexOf(rgb));
        if (i < 0) {
            i = static_cast<int>(m_colors.size());
            m_colors.append(rgb);
        }
        // The +1 skips the automatic entry: the first stored colour is written as \cf1.
        return i + 1;
    }

    RunFormat runFormat(const QTextCharFormat& f)
    {
        RunFormat r;
        r.font = fontIndex(f);
        // \fs counts half-points: 10.5 pt gives 21, and 11.3 pt gives 22.6, which rounds to 23.
        r.halfPoints = static_cast<int>(std::lround(pointSize(f) * 2));
        r.color = colorIndex(f);
        // DemiBold and any heavier weight are written as bold.
        r.bold = f.fontWeight() >= QFont::DemiBold;
        r.italic = f.fontItalic();
        r.underline = f.fontUnderline();
        r.strike = f.fontStrikeOut();
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            r.vertical = 1;
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            r.vertical = -1;
        return r;
    }

    // Writes the control words that turn the current format into `r`; true when it wrote any.
    bool switchFormat(QByteArray& out, const RunFormat& r)
    {
        // Comparing the size before and after shows whether any control word was appended.
        const qsizetype before = out.size();
        if (r.font != m_current.font)
            out += "\\f" + QByteArray::number(r.font);
        if (r.halfPoints != m_current.halfPoints)
            out += "\\fs" + QByteArray::number(r.halfPoints);
        if (r.color != m_current.color)
            out += "\\cf" + QByteArray::number(r.color);
        if (r.bold != m_current.bold)
            out += r.bold ? "\\b" : "\\b0";
        if (r.italic != m_current.italic)
            out += r.italic ? "\\i" : "\\i0";
        if (r.underline != m_current.underline)
            out += r.underline ? "\\ul" : "\\ulnone";
        if (r.strike != m_current.strike)
            out += r.strike ? "\\strike" : "\\strike0";
        if (r.vertical != m_current.vertical)
            out += r.vertical > 0 ? "\\super" : r.vertical < 0 ? "\\sub" : "\\nosupersub";
        // m_current always takes the new format, even when nothing was written.
        m_current = r;
        if (out.size() != before)
            m_delimit = true;
        return out.size() != before;
    }

    void writeBody(QByteArray& out)
    {
        // Holds the previous block's paragraph properties, so an unchanged list or alignment
        // repeats no \pard.
        QByteArray lastParagraph;
        bool first = true;
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
            const QTextList* list = b.textList();
            const bool bullet = list != nullptr && isBullet(list->format().style());
            const bool numbered = list != nullptr && !bullet;
            QByteArray marker;
            QByteArray paragraph;
            if (bullet) {
                // \pntext is the visible marker for readers that ignore \pn; \pn with \pnlvlblt
                // describes the bullet itself, in the Symbol font collected earlier.
                marker = "{\\pntext\\f" + QByteArray::number(m_symbolFont) + "\\'B7\\tab}";
                paragraph = "{\\*\\pn\\pnlvlblt\\pnf" + QByteArray::number(m_symbolFont) +
                            "\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li360";
            } else if (numbered) {
                // itemNumber is zero-based, so the third item is written as "3." followed by \tab.
                marker = "{\\pntext\\f0 " + QByteArray::number(list->itemNumber(b) + 1) + ".\\tab}";
                // Every non-bullet list is written as decimal starting at 1, with a hanging indent
                // of 360 twips.
                paragraph = "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}\\fi-360\\li360";
            }
            // Left and leading alignment add nothing, since they are what \pard resets to; centre
            // is tested before justify and right.
            const Qt::Alignment align = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            if (align & Qt::AlignHCenter)
                paragraph += "\\qc";
            else if (align & Qt::AlignJustify)
                paragraph += "\\qj";
            else if (align & (Qt::AlignRight | Qt::AlignTrailing))
                paragraph += "\\qr";
            // A rich-edit control starts a paragraph afresh only where its properties change.
            if (first || paragraph != lastParagraph) {
                // A control word at the end needs a space before text, but a closing brace does
                // not.
                out += "\\pard" + marker + paragraph;
                m_delimit = !paragraph.endsWith('}');
            } else {
                // When the properties repeat, only the marker is written; it ends in '}', so no
                // delimiting space is needed after it.
                out += marker;
                // With no marker, the body still ends in the previous \par and CR LF, so m_delimit
                // stays false.
                m_delimit = marker.isEmpty() && m_delimit;
            }
            first = false;
            lastParagraph = paragraph;
            // An empty paragraph keeps the format of its mark, for the text typed into it later.
            if (b.length() <= 1)
                switchFormat(out, runFormat(b.charFormat()));
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                switchFormat(out, runFormat(fragment.charFormat()));
                // The reader takes this space as the end of the control word, not as text.
                if (m_delimit && !fragment.text().isEmpty())
                    out += ' ';
                m_delimit = false;
                appendText(out, fragment.text());
            }
            // Every block, the last one included, ends with \par; the CR LF after it also ends the
            // control word.
            out += "\\par\r\n";
            m_delimit = false;
        }
    }

    // Text in code page 1252; a control word it writes ends with a space when a letter, digit
    // or space could follow.
    static void appendText(QByteArray& out, const QString& text)
    {
        // Each UTF-16 code unit is handled on its own, so the two halves of a surrogate pair are
        // written separately.
        for (const QChar qc : text) {
            const char16_t ch = qc.unicode();
            // For example, "{" is written as "\{".
            if (ch == u'\\' || ch == u'{' || ch == u'}') {
                out += '\\';
                out += static_cast<char>(ch);
            } else if (ch == u'\t') {
                out += "\\tab ";
            } else if (ch == QChar::LineSeparator) {
                out += "\\line ";
            } else if (ch >= 0x20 && ch < 0x7F) {
                out += static_cast<char>(ch);
            } else if (ch < 0x20 || ch == QChar::ObjectReplacementCharacter ||
                       ch == QChar::ParagraphSeparator) {
                // control characters and embedded objects have no text
            } else if (const int b = RtfCodePage::toWindows1252(ch); b >= 0) {
                // Two lowercase hex digits: 233 is written as \'e9.
                out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(static_cast<int16_t>(ch)) + '?';
            }
        }
    }

    // Held by reference: write() creates the Writer and runs it in one expression, so the document
    // outlives it.
    const QTextDocument& m_doc;
    // A family's position in this list is its \fN number.
    QStringList m_fonts;
    // A colour's position plus 1 is its \cfN number.
    QList<QColor> m_colors;
    // -1 means no bullet appears; 0 is used as a flag during collectTables, after which it holds
    // the index after the families.
    int m_symbolFont = -1;
    // The format last written into the body, which switchFormat compares against.
    RunFormat m_current;
    // The body so far ends in a control word: text after it needs a space.
    bool m_delimit = false;
};

} // namespace

// A fresh Writer for each call, so tables and format state never carry over between documents.
QByteArray write(const QTextDocument& doc)
{
    return Writer(doc).run();
}

} // namespace Rtf
