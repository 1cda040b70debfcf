/*
 * Round-trips documents through the RTF writer and reader and checks that everything the editor
 * can express survives. describe() reduces a QTextDocument to Paragraph values with horizontal
 * alignment, disc-bullet state and Runs, merging neighbouring fragments of equal format. As a
 * result, two documents compare by content and not by how Qt happens to split fragments. show()
 * renders that list as text for failure messages. The data-driven test places one formatted
 * paragraph between two plain ones. The remaining tests mix runs and lists, pin down exact bytes
 * of the written RTF, and check plain-text export of bullets and line separators.
 */
#include "platform/richtext/RichTextPlain.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

// What the editor can express of one run, compared field by field.
struct Run
{
    // The characters of the run; describe() appends to it when it merges fragments.
    QString text;
    QString family;
    // Zero when the fragment sets no point size.
    double points = 0;
    // An invalid QColor stands for the automatic colour, used when the fragment has no foreground
    // brush.
    QColor color;
    // Bold means a weight at or above QFont::Bold, so a lighter explicit weight such as
    // QFont::DemiBold reads as not bold.
    bool bold = false, italic = false, underline = false, strike = false;
    // Defaulted equality compares every field, text included; describe() swaps the text first when
    // it wants to compare formats alone.
    bool operator==(const Run&) const = default;
};

struct Paragraph
{
    // Holds only horizontal flags, because describe() masks the block alignment.
    Qt::Alignment alignment;
    // True only for a disc list; a block in a list of any other style counts as no bullet.
    bool bullet = false;
    QList<Run> runs;
    bool operator==(const Paragraph&) const = default;
};

// Walks every block and every fragment in document order, producing one Paragraph per block, so an
// empty block still yields a Paragraph with no runs.
QList<Paragraph> describe(const QTextDocument& doc)
{
    QList<Paragraph> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Paragraph p;
        // Masking keeps a vertical flag in the block format from making two otherwise equal
        // paragraphs differ.
        p.alignment = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        p.bullet = b.textList() != nullptr && b.textList()->format().style() == QTextListFormat::ListDisc;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // value(0) gives an empty family when none is set, rather than failing on an empty
            // list.
            Run r{it.fragment().text(), f.fontFamilies().toStringList().value(0), f.fontPointSize(),
                  f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color(),
                  f.fontWeight() >= QFont::Bold, f.fontItalic(), f.fontUnderline(), f.fontStrikeOut()};
            // Neighbouring fragments of one format are one run.
            if (!p.runs.isEmpty()) {
                // The previous run is copied and given this fragment's text, so == compares
                // formats only. For example, "ab" and "cd" in the same 10 pt Arial become one run
                // "abcd".
                Run merged = p.runs.last();
                merged.text = r.text;
                if (merged == r) {
                    p.runs.last().text += r.text;
                    continue;
                }
            }
            // A fragment whose format differs starts a new run.
            p.runs.append(r);
        }
        out.append(p);
    }
    return out;
}

// One line per paragraph, used for failure messages and for the string comparison in the mixed
// test, so a mismatch prints readably.
QString show(const QList<Paragraph>& doc)
{
    QStringList lines;
    for (const Paragraph& p : doc) {
        // The alignment prints as its integer flags, for example 4 for AlignHCenter.
        QString line = QStringLiteral("[align %1 bullet %2]").arg(int(p.alignment)).arg(p.bullet);
        // Each run prints as <text|family size colour b i u s>, with "auto" for the automatic
        // colour.
        for (const Run& r : p.runs)
            line += QStringLiteral(" <%1|%2 %3pt %4 b%5 i%6 u%7 s%8>")
                        .arg(r.text, r.family)
                        .arg(r.points)
                        .arg(r.color.isValid() ? r.color.name() : QStringLiteral("auto"))
                        .arg(r.bold)
                        .arg(r.italic)
                        .arg(r.underline)
                        .arg(r.strike);
        lines.append(line);
    }
    return lines.join(u'\n');
}

} // namespace

// Lets QTest data columns and QFETCH carry Qt::Alignment.
Q_DECLARE_METATYPE(Qt::Alignment)

class TestRtfRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void shouldKeepWhatTheEditorExpresses_data();
    void shouldKeepWhatTheEditorExpresses();
    void shouldKeepMixedRunsAndParagraphs();
    void shouldWriteWhatARichEditControlWrites();
    void shouldWritePlainTextWithBullets();
};

// Each row describes the middle paragraph of the document the test builds.
void TestRtfRoundTrip::shouldKeepWhatTheEditorExpresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("style"); // 1 bold, 2 italic, 4 underline, 8 strike-out
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<bool>("bullet");

    // An invalid colour means no foreground is set, so the run keeps the automatic colour.
    const QColor none;
    QTest::newRow("plain") << "Hello" << "Times New Roman" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("bold") << "Bold" << "Arial" << 12.0 << none << 1 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("italic") << "Italic" << "Arial" << 12.0 << none << 2 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("underline") << "Under" << "Arial" << 12.0 << none << 4 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("strike-out") << "Strike" << "Arial" << 12.0 << none << 8 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("all styles") << "All" << "Courier New" << 9.0 << none << 15 << Qt::Alignment(Qt::AlignLeft) << false;
    // RTF gives sizes in half points, so 10.5 is the finest size step and must come back exactly.
    QTest::newRow("half point size") << "Half" << "Arial" << 10.5 << none << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("large size") << "Large" << "Arial" << 72.0 << none << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("red") << "Red" << "Arial" << 10.0 << QColor(255, 0, 0) << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("odd colour") << "Teal" << "Arial" << 10.0 << QColor(1, 128, 254) << 1 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("centre") << "Centre" << "Arial" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignHCenter) << false;
    QTest::newRow("right") << "Right" << "Arial" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignRight) << false;
    QTest::newRow("bullet") << "Item" << "Arial" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignLeft) << true;
    QTest::newRow("bullet centred bold") << "Item" << "Arial" << 10.0 << none << 1 << Qt::Alignment(Qt::AlignHCenter) << true;
    QTest::newRow("font name with spaces") << "Name" << "Liberation Sans Narrow" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("code page 1252") << QString::fromUtf8("Grüße, café — 50 € «ok»") << "Arial" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("outside 1252") << QString::fromUtf8("Здравствуйте, Ελλάδα, 中文, Čeština") << "Arial" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("code units above 32767") << QString::fromUtf8("\uFB01 \uFFFD \uE000") << "Arial" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    // Characters outside the BMP are surrogate pairs in QString, and each half has to survive on
    // its own.
    QTest::newRow("outside the BMP") << QString::fromUtf8("trip 😀 𝄞 𠀀") << "Arial" << 10.0 << none << 2 << Qt::Alignment(Qt::AlignLeft) << false;
    // Backslash and braces are RTF syntax and have to be escaped to come back as text.
    QTest::newRow("RTF syntax characters") << "a\\b {c} \\par d;" << "Arial" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    QTest::newRow("tab") << "a\tb" << "Arial" << 10.0 << none << 0 << Qt::Alignment(Qt::AlignLeft) << false;
    // Digits written right after a control word would be read as its parameter unless something
    // delimits them.
    QTest::newRow("digits after a format change") << "2024" << "Arial" << 10.0 << none << 1 << Qt::Alignment(Qt::AlignLeft) << false;
}

// Builds three paragraphs, "before", the row's formatted text and "after", writes them as RTF,
// reads them back and compares the two descriptions.
void TestRtfRoundTrip::shouldKeepWhatTheEditorExpresses()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(QColor, color);
    QFETCH(int, style);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(bool, bullet);

    // GIVEN a plain paragraph, the formatted one, and a plain one after it
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat base;
    base.setFontFamilies(QStringList{QStringLiteral("Times New Roman")});
    base.setFontPointSize(10);
    // A plain neighbour, so the formatted paragraph has something to differ from.
    c.insertText(QStringLiteral("before"), base);
    QTextBlockFormat block;
    block.setAlignment(alignment);
    c.insertBlock(block);
    // createList turns the current, second block into a disc list.
    if (bullet)
        c.createList(QTextListFormat::ListDisc);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    f.setFontPointSize(points);
    if (color.isValid())
        f.setForeground(color);
    // Bold is set only when asked. Italic, underline and strike-out are set explicitly, even when
    // false.
    if (style & 1)
        f.setFontWeight(QFont::Bold);
    f.setFontItalic(style & 2);
    f.setFontUnderline(style & 4);
    f.setFontStrikeOut(style & 8);
    c.insertText(text, f);
    // A fresh block format carries no list and no alignment, so "after" leaves the bullet list;
    // the final check confirms this.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("after"), base);

    // WHEN it is written and read back
    const QByteArray rtf = Rtf::write(doc);
    QTextDocument back;
    Rtf::read(rtf, back);

    // THEN every paragraph and run is as before
    const QList<Paragraph> expected = describe(doc);
    const QList<Paragraph> actual = describe(back);
    // On failure, both descriptions and the RTF bytes are printed.
    QVERIFY2(actual == expected, qPrintable(show(actual) + "\nexpected\n" + show(expected) + "\n" + rtf));
    // and the document read says what the row asked for (the comparison above covers both sides)
    QCOMPARE(actual.size(), 3);
    // The formatted text must come back as one run, not split at escapes or surrogates.
    QCOMPARE(actual[1].runs.size(), 1);
    const Run& run = actual[1].runs[0];
    QCOMPARE(run.text, text);
    QCOMPARE(run.family, family);
    // An exact double comparison, which the half-point sizes in the rows allow.
    QCOMPARE(run.points, points);
    QCOMPARE(run.color, color);
    QCOMPARE(run.bold, bool(style & 1));
    QCOMPARE(run.italic, bool(style & 2));
    QCOMPARE(run.underline, bool(style & 4));
    QCOMPARE(run.strike, bool(style & 8));
    QCOMPARE(actual[1].alignment, alignment);
    QCOMPARE(actual[1].bullet, bullet);
    QVERIFY(!actual[2].bullet);
    // The bytes are pure ASCII, as a rich-edit control streams them.
    for (const char ch : rtf)
        QVERIFY2(static_cast<uchar>(ch) < 0x80, rtf.constData());
}

// Checks several runs in one paragraph, a list continued across paragraphs, and two separate lists
// with a plain empty paragraph between them.
void TestRtfRoundTrip::shouldKeepMixedRunsAndParagraphs()
{
    // GIVEN a document of several runs per paragraph, two bullet lists and empty paragraphs
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies(QStringList{QStringLiteral("Arial")});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = plain;
    red.setForeground(QColor(Qt::red));
    red.setFontPointSize(14);
    c.insertText(QStringLiteral("Day 1: "), bold);
    c.insertText(QStringLiteral("arrive, "), plain);
    c.insertText(QStringLiteral("check in"), red);
    // Without an argument the new block keeps the current format.
    c.insertBlock();
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("passport"), plain);
    // Keeps the list's block format, so "tickets" joins the same list as "passport".
    c.insertBlock();
    c.insertText(QStringLiteral("tickets"), bold);
    // Plain empty paragraph three ends the list; the next insertBlock makes paragraph four, which
    // createList starts as a second list.
    c.insertBlock(QTextBlockFormat());
    c.insertBlock(QTextBlockFormat());
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("second list"), red);
    // Trailing empty paragraph five, for six blocks in all.
    c.insertBlock(QTextBlockFormat());

    QTextDocument back;
    Rtf::read(Rtf::write(doc), back);

    // Comparing the printed forms shows the differing runs when this fails.
    QCOMPARE(show(describe(back)), show(describe(doc)));
    QCOMPARE(back.blockCount(), 6);
    // The two bullet lists stay two lists: an empty paragraph without a bullet lies between.
    QVERIFY(back.findBlockByNumber(1).textList() == back.findBlockByNumber(2).textList());
    QVERIFY(back.findBlockByNumber(4).textList() != nullptr);
    QVERIFY(back.findBlockByNumber(4).textList() != back.findBlockByNumber(1).textList());
}

// Pins down the exact RTF pieces for a plain paragraph followed by a blue disc-bullet paragraph
// with mixed characters.
void TestRtfRoundTrip::shouldWriteWhatARichEditControlWrites()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QStringLiteral("Arial")});
    f.setFontPointSize(10);
    c.insertText(QStringLiteral("Hi"), f);
    c.insertBlock();
    c.createList(QTextListFormat::ListDisc);
    f.setForeground(QColor(0, 0, 255));
    c.insertText(QString::fromUtf8("é€Ж😀"), f);

    const QByteArray rtf = Rtf::write(doc);

    // Arial is font f0 and the bullet font Symbol is f1; the header also declares code page 1252
    // for the \' escapes.
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                            "{\\f1\\fnil\\fcharset2 Symbol;}}"),
             rtf.constData());
    // The colour table starts with an empty entry for the automatic colour, so blue is colour 1.
    QVERIFY2(rtf.contains("{\\colortbl ;\\red0\\green0\\blue255;}"), rtf.constData());
    QVERIFY2(rtf.contains("\\viewkind4\\uc1\\pard\\f0\\fs20 Hi\\par"), rtf.constData());
    QVERIFY2(rtf.contains("{\\pntext\\f1\\'B7\\tab}"), rtf.constData());
    QVERIFY2(rtf.contains("{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"), rtf.constData());
    // é and € are in code page 1252; Ж and the two surrogates of U+1F600 are not.
    QVERIFY2(rtf.contains("\\'e9\\'80\\u1046?\\u-10179?\\u-8704?"), rtf.constData());
    // The last paragraph is also closed with \par before the final brace.
    QVERIFY(rtf.trimmed().endsWith("\\par\r\n}"));
}

// Checks that plain-text export, before and after an RTF round trip, prefixes bullet paragraphs
// and turns line separators into newlines.
void TestRtfRoundTrip::shouldWritePlainTextWithBullets()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // No formats are given at all, so the round trip also has to cope with unset fonts and sizes.
    c.insertText(QStringLiteral("Packing"));
    c.insertBlock();
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("boots"));
    c.insertBlock();
    c.insertText(QStringLiteral("map"));
    // A fresh block format takes the last paragraph out of the list.
    c.insertBlock(QTextBlockFormat());
    // A line separator breaks the line inside one paragraph, without a new block.
    c.insertText(QStringLiteral("line one") + QChar(QChar::LineSeparator) + QStringLiteral("line two"));

    QTextDocument back;
    Rtf::read(Rtf::write(doc), back);

    // Bullets come out as "• " and the line separator as a newline, in both documents.
    const QString expected = QString::fromUtf8("Packing\n• boots\n• map\nline one\nline two");
    QCOMPARE(RichText::plainText(doc), expected);
    QCOMPARE(RichText::plainText(back), expected);
}

QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
