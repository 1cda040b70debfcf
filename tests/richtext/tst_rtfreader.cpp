/*
 * Tests the RTF reader by feeding it bytes and comparing the resulting QTextDocument's plain text,
 * character formats and block alignment with expected values. Most tests are data-driven pairs: a
 * _data slot builds named rows, and the matching slot fetches one row, reads it with Rtf::read and
 * checks the result through RichText::plainText or toPlainText. Helpers load fixture files from
 * the source tree, find the fragment holding a run of text, check one format claim, build long
 * repeated inputs, and round-trip a document through Rtf::write and Rtf::read. Other tests read
 * every prefix of a fixture, feed seeded random input and check Rtf::isRtf on short byte strings.
 */
#include "platform/richtext/RichTextPlain.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

// The fixtures are files other programs wrote, kept beside this test as they came.
QByteArray fixture(const QString& name)
{
    // The directory comes from an environment variable; if it is unset the path starts at
    // /tests/richtext, the open normally fails and the caller gets an empty array.
    QFile file(qEnvironmentVariable("FERNGROVE_SOURCE_DIR") + QStringLiteral("/tests/richtext/fixtures/") + name);
    // A missing or unreadable file gives an empty array, which both callers treat as a failed
    // check rather than as an empty document.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The first fragment whose text contains `text`, or an invalid fragment.
QTextFragment fragmentWith(const QTextDocument& doc, const QString& text)
{
    // Walks blocks in order and the fragments of each block, so the match is the earliest in the
    // document; text split over two fragments by a format change is not found as one run.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment();
        }
    }
    // An invalid fragment makes the caller's isValid check fail and print the claim.
    return {};
}

// Checks one format claim "property" on a char format: bold, italic, underline, strike,
// super, sub, smallcaps, caps, plain (none of the styles), family=NAME, size=POINTS,
// color=#rrggbb.
QString checkFormat(const QTextCharFormat& f, const QString& property)
{
    // Builds the failure message, e.g. the claim "size=12" on 10-point text gives "size=12 but
    // 10"; an empty QString means the claim holds.
    const auto fail = [&](const QString& actual) { return property + QStringLiteral(" but ") + actual; };
    // Any weight at or above QFont::Bold passes, so heavier weights count as bold too.
    if (property == u"bold")
        return f.fontWeight() >= QFont::Bold ? QString() : fail(QStringLiteral("not bold"));
    if (property == u"italic")
        return f.fontItalic() ? QString() : fail(QStringLiteral("not italic"));
    if (property == u"underline")
        return f.fontUnderline() ? QString() : fail(QStringLiteral("not underlined"));
    if (property == u"strike")
        return f.fontStrikeOut() ? QString() : fail(QStringLiteral("not struck out"));
    if (property == u"super")
        return f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? QString() : fail(QStringLiteral("not raised"));
    if (property == u"sub")
        return f.verticalAlignment() == QTextCharFormat::AlignSubScript ? QString() : fail(QStringLiteral("not lowered"));
    if (property == u"smallcaps")
        return f.fontCapitalization() == QFont::SmallCaps ? QString() : fail(QStringLiteral("other capitals"));
    if (property == u"caps")
        return f.fontCapitalization() == QFont::AllUppercase ? QString() : fail(QStringLiteral("other capitals"));
    // Only weight, italic, underline and strike-out are looked at; vertical alignment and
    // capitalisation do not affect "plain".
    if (property == u"plain") {
        const bool plain = f.fontWeight() < QFont::Bold && !f.fontItalic() && !f.fontUnderline() && !f.fontStrikeOut();
        return plain ? QString() : fail(QStringLiteral("styled"));
    }
    // Compares only the first family name, taken after the 7 characters of "family="; on failure
    // every family is listed, joined by commas.
    if (property.startsWith(u"family="))
        return f.fontFamilies().toStringList().value(0) == property.mid(7) ? QString()
                                                                           : fail(f.fontFamilies().toStringList().join(u','));
    // Exact double comparison: "size=10" passes only on exactly 10.0 points, and a value that does
    // not parse becomes 0.
    if (property.startsWith(u"size="))
        return f.fontPointSize() == property.mid(5).toDouble() ? QString() : fail(QString::number(f.fontPointSize()));
    if (property.startsWith(u"color=")) {
        // A foreground with no brush means the default colour and reports "auto"; otherwise
        // QColor::name gives "#rrggbb" in lower case, the form the claims use.
        const QString actual = f.foreground().style() == Qt::NoBrush ? QStringLiteral("auto") : f.foreground().color().name();
        return actual == property.mid(6) ? QString() : fail(actual);
    }
    // An unrecognised property is a problem, not a pass, so a misspelled claim fails its row.
    return QStringLiteral("unknown property ") + property;
}

// The text of the document after the writer wrote it and the reader read that back.
QString textWrittenAndReadBack(const QTextDocument& doc)
{
    // Checks that whatever the reader built, the writer can express and the reader gets back as
    // the same plain text.
    QTextDocument back;
    Rtf::read(Rtf::write(doc), back);
    return RichText::plainText(back);
}

// Concatenates part the given number of times to build deeply nested or very long inputs; zero
// times gives an empty array.
QByteArray repeated(const QByteArray& part, int times)
{
    QByteArray out;
    out.reserve(part.size() * times);
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

} // namespace

// Qt Test runs each private slot as a test function; a slot named X_data supplies the rows, and
// the slot X then runs once for each row.
class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void shouldReadTheFixtures_data();
    void shouldReadTheFixtures();
    void shouldDecodeEachCharacterSet_data();
    void shouldDecodeEachCharacterSet();
    void shouldReadSyntax_data();
    void shouldReadSyntax();
    void shouldSurviveMalformedInput_data();
    void shouldSurviveMalformedInput();
    void shouldLeaveOutCharactersThatAreNoText_data();
    void shouldLeaveOutCharactersThatAreNoText();
    void shouldPairSurrogatesOrReplaceThem_data();
    void shouldPairSurrogatesOrReplaceThem();
    void shouldReadAPrefixOfATruncatedFile();
    void shouldSurviveRandomBytes();
    void shouldTellRtfFromText_data();
    void shouldTellRtfFromText();
};

// Each row names a fixture, the whole expected plain text, format claims "run text|property"
// checked by checkFormat, and the horizontal alignment every block must have.
void TestRtfReader::shouldReadTheFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");        // the plain text, bullets as "• "
    QTest::addColumn<QStringList>("formats"); // "run text|property" claims
    QTest::addColumn<Qt::Alignment>("alignment");

    // Four bullet paragraphs from \pn...\pnlvlblt; the \pntext markers add no text; \pard ends the list.
    QTest::newRow("rich-edit bullets")
        << "richedit-bullets.rtf"
        << QString::fromUtf8("Here's a bullet list:\n\n• Item 1\n• Item 2\n• Item 3\n• Item 4\n")
        << QStringList{"Item 3|family=Arial", "Item 3|size=10", "Item 3|plain"} << Qt::Alignment(Qt::AlignLeft);
    // \fcharset238 makes the font's code page 1250 although the document says \ansicpg1252:
    // \'c8 is Č and \'9a š; \u8201? is a thin space with its "?" dropped.
    QTest::newRow("rich-edit Czech")
        << "richedit-czech-cp1250.rtf"
        << QString::fromUtf8("Článek týdne\nČást svitku s textem Knihy Izajáš\nSvitky od Mrtvého moře jsou starověké "
                             "židovské náboženské texty, nalezené poblíž Mrtvého moře, zejména v Kumránu. Předpokládá "
                             "se, že původními vlastníky knihovny a autory části textů byli esejci, členové "
                             "asketického, apokalyptického a mesianistického hnutí v rámci judaismu, které "
                             "pravděpodobně vzniklo v polovině 2. stol. př.\u2009n.\u2009l. a zaniklo následkem "
                             "první židovské války koncem 60. let prvního století našeho letopočtu.")
        << QStringList{"Článek|family=Calibri", "Článek|size=11"} << Qt::Alignment(Qt::AlignLeft);
    // \plain resets to font 0 and 12 pt; the \pn group comes before its \pntext marker; bold runs
    // inside the bullets; the colour table's first entry is black, not "automatic".
    QTest::newRow("older rich-edit bullets")
        << "richedit-old-bullets.rtf"
        << QString::fromUtf8("Data Format\n\nWhen pasting data from the clipboard, the values for individual data "
                             "points must be in one of the following formats:\n\n"
                             "• Tab-delimited: each row of the table starts on a new line.  Each data value on the "
                             "line is separated from the next by a single tab.\n"
                             "• Comma, space-delimited:  each row of the table starts on a new line.  Each data value "
                             "on the line is separated by one or more commas, spaces, or tabs.\n\n"
                             "In either case, lines beginning with a \"#\" character will be considered comments and "
                             "ignored.")
        << QStringList{"Data Format|bold",          "Data Format|size=16",        "Data Format|color=#0000ff",
                       "Data Format|family=Arial",  "Tab-delimited|bold",         "Tab-delimited|family=Times New Roman",
                       ": each row|plain",          ": each row|color=#000000",   "beginning|family=Times New Roman"}
        << Qt::Alignment(Qt::AlignLeft);
    // No \ansicpg: code page 1252. The space after "{" is text; there is no \par, the text is one paragraph.
    QTest::newRow("accent") << "word-processor-accent.rtf" << QString::fromUtf8(" le café où on ne fume pas ")
                            << QStringList{"café|size=12", "café|plain"} << Qt::Alignment(Qt::AlignLeft);
    // Theme data, styles and \info are skipped; \v text ("secret") is hidden, so left out;
    // \scaps is small capitals, \caps all capitals (the text keeps its case).
    QTest::newRow("word-processor formatting")
        << "word-processor-formatting.rtf"
        << QStringLiteral("This is a test of formatting.  This is hidden: .\nSmall Caps\nbold\nitalics\nbold and "
                          "italics\nunderlined\nstrikeout\nxsuperscript\nxsubscript")
        << QStringList{"formatting|caps", "Small Caps|smallcaps", "bold|bold",       "italics|italic",
                       "and italics|bold", "and italics|italic",  "underlined|underline", "strikeout|strike",
                       "superscript|super", "subscript|sub",      "This is a test|family=Helvetica", "x|plain"}
        << Qt::Alignment(Qt::AlignLeft);
    // \ls1 whose list level has \levelnfc23 (bullet) on all three paragraphs: the list format makes
    // the bullet, as a word processor shows it, whether or not a \listtext marker is there.
    QTest::newRow("word-processor multi-paragraph list")
        << "word-processor-list_multiparagraph.rtf"
        << QString::fromUtf8("• First item, paragraph one.\n• First item, paragraph two.\n• Second item.")
        << QStringList{"Second item|family=Helvetica"} << Qt::Alignment(Qt::AlignLeft);
    // \ls1 level 0 and 1 and \ls2 are all bullet levels; "\" before a line break ends a paragraph.
    QTest::newRow("word-processor simple list")
        << "word-processor-list_simple.rtf" << QString::fromUtf8("• one\n• two\n• sub\n• new list")
        << QStringList{"new list|size=12", "new list|color=auto"} << Qt::Alignment(Qt::AlignLeft);
    // \'93 \'94 are curly quotes in 1252; each \uN drops uc characters after it: \'93, \'94, "?",
    // "a", and under \uc2 both \'E8 and "a". \u-3913 is U+F0B7.
    QTest::newRow("word-processor unicode") << "word-processor-unicode.rtf"
                                            << QString::fromUtf8("“hi”‘hi’\uF0B7αä") << QStringList{"hi|plain"}
                                            << Qt::Alignment(Qt::AlignLeft);
}

void TestRtfReader::shouldReadTheFixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QStringList, formats);
    QFETCH(Qt::Alignment, alignment);

    const QByteArray rtf = fixture(file);
    // Stops the row with the file name when the fixture could not be loaded, instead of comparing
    // an empty document.
    QVERIFY2(!rtf.isEmpty(), qPrintable(file));
    QTextDocument doc;
    Rtf::read(rtf, doc);

    QCOMPARE(RichText::plainText(doc), text);
    for (const QString& claim : std::as_const(formats)) {
        // Splits the claim at its first "|": the left part picks the first fragment containing it,
        // the rest is the property handed to checkFormat.
        const QString run = claim.section(u'|', 0, 0);
        const QTextFragment fragment = fragmentWith(doc, run);
        QVERIFY2(fragment.isValid(), qPrintable(claim));
        const QString problem = checkFormat(fragment.charFormat(), claim.section(u'|', 1));
        QVERIFY2(problem.isEmpty(), qPrintable(claim + QStringLiteral(": ") + problem));
    }
    // Masks away the vertical flags so only horizontal alignment is compared; each block,
    // including empty ones, must match the row.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, alignment);
}

void TestRtfReader::shouldDecodeEachCharacterSet_data()
{
    QTest::addColumn<QByteArray>("header"); // what comes between {\rtf1 and the font table
    QTest::addColumn<int>("charset");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    // Rows with charset 0 or 1 expect the decoding to follow the header's \ansicpg, as the first
    // three rows vary it; the other rows rely on the font's \fcharset alone, with bytes and
    // expected characters given by the row.
    QTest::newRow("0 ANSI, 1252") << QByteArray("\\ansi\\ansicpg1252") << 0 << QByteArray("\\'e9\\'80") << QString::fromUtf8("é€");
    QTest::newRow("0 ANSI under \\ansicpg1251") << QByteArray("\\ansi\\ansicpg1251") << 0 << QByteArray("\\'c6") << QString::fromUtf8("Ж");
    QTest::newRow("1 default under \\ansicpg1250") << QByteArray("\\ansi\\ansicpg1250") << 1 << QByteArray("\\'c8") << QString::fromUtf8("Č");
    QTest::newRow("77 Mac") << QByteArray("\\ansi") << 77 << QByteArray("\\'8e") << QString::fromUtf8("é");
    QTest::newRow("128 Shift-JIS") << QByteArray("\\ansi") << 128 << QByteArray("\\'82\\'a0") << QString::fromUtf8("あ");
    // An escaped lead byte followed by a literal letter must join into one character instead of
    // leaving the letter as text.
    QTest::newRow("128 trail byte as a letter") << QByteArray("\\ansi") << 128 << QByteArray("\\'83A") << QString::fromUtf8("ア");
    QTest::newRow("129 Hangul") << QByteArray("\\ansi") << 129 << QByteArray("\\'c7\\'d1") << QString::fromUtf8("한");
    QTest::newRow("134 GB2312") << QByteArray("\\ansi") << 134 << QByteArray("\\'d6\\'d0") << QString::fromUtf8("中");
    QTest::newRow("136 Big5") << QByteArray("\\ansi") << 136 << QByteArray("\\'a4\\'a4") << QString::fromUtf8("中");
    QTest::newRow("161 Greek") << QByteArray("\\ansi") << 161 << QByteArray("\\'e1") << QString::fromUtf8("α");
    QTest::newRow("162 Turkish") << QByteArray("\\ansi") << 162 << QByteArray("\\'f0") << QString::fromUtf8("ğ");
    QTest::newRow("163 Vietnamese") << QByteArray("\\ansi") << 163 << QByteArray("\\'e0") << QString::fromUtf8("à");
    QTest::newRow("177 Hebrew") << QByteArray("\\ansi") << 177 << QByteArray("\\'f9") << QString::fromUtf8("ש");
    QTest::newRow("178 Arabic") << QByteArray("\\ansi") << 178 << QByteArray("\\'c7") << QString::fromUtf8("ا");
    QTest::newRow("186 Baltic") << QByteArray("\\ansi") << 186 << QByteArray("\\'e0") << QString::fromUtf8("ą");
    QTest::newRow("204 Cyrillic") << QByteArray("\\ansi") << 204 << QByteArray("\\'c6") << QString::fromUtf8("Ж");
    QTest::newRow("222 Thai") << QByteArray("\\ansi") << 222 << QByteArray("\\'a1") << QString::fromUtf8("ก");
    QTest::newRow("238 Central European") << QByteArray("\\ansi") << 238 << QByteArray("\\'c8") << QString::fromUtf8("Č");
    QTest::newRow("255 OEM") << QByteArray("\\ansi") << 255 << QByteArray("\\'82") << QString::fromUtf8("é");
}

void TestRtfReader::shouldDecodeEachCharacterSet()
{
    QFETCH(QByteArray, header);
    QFETCH(int, charset);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);

    // Font 0 is a plain Latin font, font 1 has the character set; the text switches to font 1
    // and back, so the code page follows the font.
    const QByteArray rtf = "{\\rtf1" + header + "\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset" +
                           QByteArray::number(charset) + " Other;}}\\pard\\f1 " + text + "\\f0 !\\par}";
    QTextDocument doc;
    Rtf::read(rtf, doc);
    // The "!" after \f0 checks that switching back to font 0 restores Latin decoding and adds no
    // other text.
    QCOMPARE(doc.toPlainText(), expected + u'!');
    // The decoded run must also carry font 1's family name from the font table.
    QCOMPARE(fragmentWith(doc, expected).charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Other"));
}

void TestRtfReader::shouldReadSyntax_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("escaped syntax characters") << QByteArray("{\\rtf1 a\\\\b\\{c\\}}") << QStringLiteral("a\\b{c}");
    // \line is a line break within the paragraph and shows as a newline in the plain text.
    QTest::newRow("special characters") << QByteArray("{\\rtf1 a\\~b\\tab c\\emdash d\\line e\\bullet}")
                                        << QString::fromUtf8("a\u00A0b\tc—d\ne•");
    QTest::newRow("optional hyphen left out") << QByteArray("{\\rtf1 trip\\-planner}") << QStringLiteral("tripplanner");
    // A group opened with \* and an unknown word is dropped with everything nested in it, while
    // text on either side stays.
    QTest::newRow("unknown \\* destination") << QByteArray("{\\rtf1 a{\\*\\unknown b{c}}d}") << QStringLiteral("ad");
    QTest::newRow("known destinations") << QByteArray("{\\rtf1{\\info{\\title T}}{\\stylesheet{\\qc Normal;}}x}")
                                        << QStringLiteral("x");
    // Only the field result is text; the instruction with its quoted argument is dropped.
    QTest::newRow("field result kept") << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt link}}}")
                                       << QStringLiteral("link");
    QTest::newRow("\\uc0 skips nothing") << QByteArray("{\\rtf1\\uc0\\u8364 x}") << QString::fromUtf8("€x");
    QTest::newRow("\\uc scoped to its group") << QByteArray("{\\rtf1{\\uc2\\u8364 xy}\\u8364 xy}")
                                              << QString::fromUtf8("€€y");
    // The two negative values are the halves of one pair and combine into a single character.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1\\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    // The space ends the control word; the fallback count of three stops at the "{", so the a
    // inside the group is kept.
    QTest::newRow("fallback stops at a group") << QByteArray("{\\rtf1\\uc3\\u8364 {a}}") << QString::fromUtf8("€a");
    // A backslash followed by a raw newline acts like \par.
    QTest::newRow("backslash line break is a paragraph") << QByteArray("{\\rtf1 a\\\nb}") << QStringLiteral("a\nb");
    // Raw CR and LF bytes are not text, and the final \par followed only by "}" leaves no trailing
    // newline.
    QTest::newRow("line breaks are no text") << QByteArray("{\\rtf1 a\r\nb\\par\r\n}") << QStringLiteral("ab");
    // \bin3 takes the three bytes after its space, "{{{", as binary data, so they open no groups;
    // "}" then closes the \pict group and b is text.
    QTest::newRow("\\bin data skipped") << QByteArray("{\\rtf1 a{\\pict\\bin3 {{{}b}") << QStringLiteral("ab");
}

void TestRtfReader::shouldReadSyntax()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    Rtf::read(rtf, doc);
    QCOMPARE(RichText::plainText(doc), expected);
}

void TestRtfReader::shouldSurviveMalformedInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // A stray closing brace closes nothing; text after the document's last brace is still text.
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 one}} two}") << QStringLiteral("one two");
    // Input ending with groups still open ends the read normally and keeps the text read so far.
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1{\\b bold{\\i more") << QStringLiteral("boldmore");
    // The reader has to get through 100,000 levels of nesting and back out so that " after" is
    // read as text.
    QTest::newRow("100,000 nested groups") << "{\\rtf1 " + repeated("{", 100000) + "deep" + repeated("}", 100000) + " after}"
                                           << QStringLiteral("deep after");
    // Each level is an unknown \* destination, so "hidden" is dropped and b after all the closing
    // braces is still read.
    QTest::newRow("100,000 nested destinations")
        << "{\\rtf1 a" + repeated("{\\*\\x ", 100000) + "hidden" + repeated("}", 100000) + "b}" << QStringLiteral("ab");
    // Only plain text is compared: nesting 1000 groups with a bold change inside must still give
    // both runs.
    QTest::newRow("formats deep inside stay there")
        << "{\\rtf1 " + repeated("{", 1000) + "\\b x" + repeated("}", 1000) + "y\\par}" << QStringLiteral("xy");
    // Half the entries repeat font 7 and half one large font number; selecting that number
    // afterwards still leaves the text readable.
    QTest::newRow("100,000 fonts") << "{\\rtf1{\\fonttbl" + repeated("{\\f7 F;}", 50000) + repeated("{\\f99999 G;}", 50000) +
                                          "}\\f99999 text}"
                                   << QStringLiteral("text");
    // \cf99999 selects the last entry of a 100,000-entry colour table.
    QTest::newRow("100,000 colours") << "{\\rtf1{\\colortbl" + repeated("\\red1;", 100000) + "}\\cf99999 text}"
                                     << QStringLiteral("text");
    // A \bin count larger than what is left swallows the rest, so xyz is not text.
    QTest::newRow("\\bin beyond the end") << QByteArray("{\\rtf1 before\\bin999999 xyz") << QStringLiteral("before");
    // A negative count skips no data: b is still read as text.
    QTest::newRow("negative \\bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs99999999999999999 a\\u99999999999 ?b\\'zz c}")
                                  << QStringLiteral("abzz c");
    QTest::newRow("ends in a backslash") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    QTest::newRow("ends in an escape") << QByteArray("{\\rtf1 a\\'4") << QStringLiteral("a");
    // Empty input gives an empty document.
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestRtfReader::shouldSurviveMalformedInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    Rtf::read(rtf, doc);
    QCOMPARE(RichText::plainText(doc), expected);
}

void TestRtfReader::shouldLeaveOutCharactersThatAreNoText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // Control characters, however escaped, and the characters a QTextDocument uses for its own
    // structure: none is text, and the writer would not write them back.
    QTest::newRow("control character as \\'hh") << QByteArray("{\\rtf1 a\\'16b\\'00c}") << QStringLiteral("abc");
    QTest::newRow("line breaks as \\'hh") << QByteArray("{\\rtf1 a\\'0d\\'0ab}") << QStringLiteral("ab");
    // Tab is the one control character kept as text.
    QTest::newRow("tab as \\'hh is kept") << QByteArray("{\\rtf1 a\\'09b}") << QStringLiteral("a\tb");
    // The control byte between two double-byte characters is dropped without disturbing the
    // decoding of either.
    QTest::newRow("control character in a multi-byte code page")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 J;}}\\f0 \\'82\\'a0\\'1f\\'82\\'a0}") << QString::fromUtf8("ああ");
    QTest::newRow("control character as \\u") << QByteArray("{\\rtf1 a\\u7?b}") << QStringLiteral("ab");
    QTest::newRow("paragraph separator") << QByteArray("{\\rtf1 a\\u8233?b}") << QStringLiteral("ab");
    QTest::newRow("frame boundaries") << QByteArray("{\\rtf1 a\\u-560?\\u64977?b}") << QStringLiteral("ab");
    QTest::newRow("object replacement") << QByteArray("{\\rtf1 a\\u-4?b}") << QStringLiteral("ab");
    // The line separator is kept as a line break inside the block, so the text shows a newline
    // while blockCount below stays 1.
    QTest::newRow("line separator is a line break") << QByteArray("{\\rtf1 a\\u8232?b}") << QStringLiteral("a\nb");
}

void TestRtfReader::shouldLeaveOutCharactersThatAreNoText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    Rtf::read(rtf, doc);
    QCOMPARE(RichText::plainText(doc), expected);
    // Every row is one paragraph; no dropped character may have split the block.
    QCOMPARE(doc.blockCount(), 1);
    // The round trip shows the writer emits nothing for the dropped characters and the reread text
    // matches.
    QCOMPARE(textWrittenAndReadBack(doc), expected);
}

void TestRtfReader::shouldPairSurrogatesOrReplaceThem_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // U+1F600 is \u-10179 \u-8704 (D83D DE00); half a pair alone becomes U+FFFD.
    QTest::newRow("pair") << QByteArray("{\\rtf1 a\\u-10179?\\u-8704?b}") << QString::fromUtf8("a😀b");
    QTest::newRow("pair as unsigned numbers") << QByteArray("{\\rtf1\\uc0\\u55357\\u56832 b}") << QString::fromUtf8("😀b");
    // A \b between the halves does not flush the pending high half, so the pair still forms.
    QTest::newRow("pair across a format change") << QByteArray("{\\rtf1\\u-10179?\\b\\u-8704?}") << QString::fromUtf8("😀");
    // Hidden \v text between the halves does not break the pair either.
    QTest::newRow("pair around hidden text") << QByteArray("{\\rtf1\\u-10179?{\\v x}\\u-8704?}") << QString::fromUtf8("😀");
    QTest::newRow("high alone at the end") << QByteArray("{\\rtf1 a\\u-10179?}") << QStringLiteral("a\uFFFD");
    QTest::newRow("high alone, truncated") << QByteArray("{\\rtf1 a\\u-10179") << QStringLiteral("a\uFFFD");
    // A real character after a high half turns that half into U+FFFD before the character is
    // added.
    QTest::newRow("high then a letter") << QByteArray("{\\rtf1\\u-10179?x}") << QStringLiteral("\uFFFDx");
    QTest::newRow("high then a code page byte") << QByteArray("{\\rtf1\\uc0\\u-10179\\'e9}") << QString::fromUtf8("\uFFFDé");
    QTest::newRow("high then another \\u") << QByteArray("{\\rtf1\\u-10179?\\u8364?}") << QString::fromUtf8("\uFFFD€");
    QTest::newRow("high then a tab") << QByteArray("{\\rtf1\\u-10179?\\tab x}") << QStringLiteral("\uFFFD\tx");
    QTest::newRow("high then a paragraph end") << QByteArray("{\\rtf1\\u-10179?\\par x}") << QStringLiteral("\uFFFD\nx");
    // The first high has no low after it and is replaced; the second pairs with the low.
    QTest::newRow("two highs then a low") << QByteArray("{\\rtf1\\u-10179?\\u-10179?\\u-8704?}")
                                          << QString::fromUtf8("\uFFFD😀");
    QTest::newRow("low alone") << QByteArray("{\\rtf1 a\\u-8704?b}") << QStringLiteral("a\uFFFDb");
    // A low before a high forms no pair, so both are replaced.
    QTest::newRow("low before high") << QByteArray("{\\rtf1\\u-8704?\\u-10179?}") << QStringLiteral("\uFFFD\uFFFD");
}

void TestRtfReader::shouldPairSurrogatesOrReplaceThem()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    Rtf::read(rtf, doc);
    const QString text = RichText::plainText(doc);
    QCOMPARE(text, expected);
    // The stored text must contain no unpaired surrogate; toRawText keeps the document's own
    // characters.
    QVERIFY(QStringView(doc.toRawText()).isValidUtf16());
    // The writer escapes each half of a pair on its own: reading that back gives the same text.
    QCOMPARE(textWrittenAndReadBack(doc), text);
}

void TestRtfReader::shouldReadAPrefixOfATruncatedFile()
{
    const QByteArray rtf = fixture(QStringLiteral("richedit-old-bullets.rtf"));
    QVERIFY(!rtf.isEmpty());
    QTextDocument whole;
    Rtf::read(rtf, whole);
    const QString full = whole.toPlainText();
    // Reads every prefix from empty up to one byte short, each a fresh document, so the cost grows
    // with the square of the fixture size.
    for (qsizetype n = 0; n < rtf.size(); ++n) {
        QTextDocument doc;
        Rtf::read(rtf.left(n), doc);
        // A cut control word may leave one character of itself as text ("\\fi-" ends in "-").
        const QString text = doc.toPlainText();
        // Each prefix's text must be a start of the whole document's text, allowing one trailing
        // extra character.
        QVERIFY2(full.startsWith(text) || full.startsWith(text.chopped(1)),
                 qPrintable(QString::number(n) + u' ' + text));
    }
}

void TestRtfReader::shouldSurviveRandomBytes()
{
    // Random bytes and random RTF tokens: the reader keeps at most one character per byte, and
    // what it read writes and reads back to the same text.
    static const char* tokens[] = {"{", "}", "\\", "\\'", "\\u", "\\bin", "\\par ", "\\pard", "\\*", "\\fonttbl",
                                   "\\colortbl", "\\f", "\\ls", "\\pn", "\\pnlvlblt", "-", "7", "a", " ", ";"};
    // A fixed seed makes every run feed the same inputs, so a failing round can be found again by
    // its number.
    QRandomGenerator random(20240501);
    for (int round = 0; round < 300; ++round) {
        QByteArray input;
        // Target length is 1 to 2999 bytes; a token appended last can overshoot it by a few bytes.
        const int length = random.bounded(1, 3000);
        while (input.size() < length) {
            // Even rounds use raw random bytes, odd rounds random tokens from the list above.
            if (round % 2 == 0)
                input.append(static_cast<char>(random.bounded(256)));
            else
                input.append(tokens[random.bounded(int(std::size(tokens)))]);
        }
        QTextDocument doc;
        Rtf::read(input, doc);
        const QString text = RichText::plainText(doc);
        // The text may hold at most twice the input's byte count plus two UTF-16 units.
        QVERIFY2(text.size() <= input.size() * 2 + 2, qPrintable(QString::number(round)));
        QTextDocument back;
        Rtf::read(Rtf::write(doc), back);
        const QString again = RichText::plainText(back);
        // Finds the first index where the two texts differ, for the failure message only.
        qsizetype at = 0;
        while (at < text.size() && at < again.size() && text[at] == again[at])
            ++at;
        // On mismatch the message gives the round, that index and the UTF-16 unit there in each
        // text in hex, or 0 when a text has ended.
        QVERIFY2(again == text, qPrintable(QStringLiteral("round %1 at %2: %3 / %4")
                                               .arg(round).arg(at)
                                               .arg(QString::number(text.mid(at, 3).isEmpty() ? 0 : text[at].unicode(), 16),
                                                    QString::number(again.mid(at, 3).isEmpty() ? 0 : again[at].unicode(), 16))));
    }
}

void TestRtfReader::shouldTellRtfFromText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("rich-edit") << QByteArray("{\\rtf1\\ansi x}") << true;
    // CR, LF and spaces before {\rtf still count as RTF.
    QTest::newRow("leading white space") << QByteArray("\r\n {\\rtf1 x}") << true;
    QTest::newRow("plain text") << QByteArray("Hotel booked") << false;
    // Braces with a control word other than \rtf are not RTF.
    QTest::newRow("other braces") << QByteArray("{\\other}") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestRtfReader::shouldTellRtfFromText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rtf);
    // Compares only Rtf::isRtf's answer; nothing is read into a document here.
    QCOMPARE(Rtf::isRtf(bytes), rtf);
}

// QTEST_MAIN provides main(), which runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
