// Documents made at random from a description: the description is written out as RTF in two
// ways a word processor writes (a group per run, or on/off words between runs), and also built
// directly with a text cursor, one insertion per run and per paragraph. Reading the RTF must give
// that document: the same text, character formats per position, paragraph formats and lists.

#include "platform/richtext/RtfReader.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

const QStringList kFonts = {QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New")};
// The colour table's entries from 1; 0 and anything beyond the table is the automatic colour.
const QList<QColor> kColors = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};

struct Chars
{
    int font = 0;
    int halfPoints = 24;
    int color = 0;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int vertical = 0; // 1 raised, -1 lowered
    int caps = 0;     // 1 all capitals, 2 small capitals
};

struct Run
{
    Chars chars;
    QString text;
    QByteArray rtf; // the text as RTF writes it
};

// A list paragraph: by \pn (id 0, level 0) or by \lsN\ilvlM from the list table.
struct ListRef
{
    int ls = -1; // -1: no list, 0: \pn, 1 and 2: \ls
    int level = 0;
    bool decimal = false; // the \pn kind; \ls takes it from the list table
};

struct Paragraph
{
    Qt::Alignment alignment = Qt::AlignLeft;
    ListRef list;
    QList<Run> runs;
};

// \ls1 is list 100: level 0 numbered, level 1 bulleted; \ls2 is list 200, bulleted.
QTextListFormat::Style listStyle(const ListRef& list)
{
    if (list.ls < 0)
        return QTextListFormat::ListStyleUndefined;
    if (list.ls == 0)
        return list.decimal ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
    if (list.ls == 1 && list.level == 0)
        return QTextListFormat::ListDecimal;
    return QTextListFormat::ListDisc;
}

QTextCharFormat format(const Chars& c)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{kFonts[c.font]});
    f.setFontPointSize(c.halfPoints / 2.0);
    if (c.color >= 1 && c.color <= kColors.size())
        f.setForeground(kColors[c.color - 1]);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setFontUnderline(true);
    if (c.strike)
        f.setFontStrikeOut(true);
    if (c.vertical != 0)
        f.setVerticalAlignment(c.vertical > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    if (c.caps != 0)
        f.setFontCapitalization(c.caps == 1 ? QFont::AllUppercase : QFont::SmallCaps);
    return f;
}

// ---- the description, at random

// Pieces of text: each as the document holds it and as RTF writes it.
struct Piece
{
    QString text;
    QByteArray rtf;
};

const QList<Piece>& pieces()
{
    static const QList<Piece> all = {
        {QStringLiteral("ferry "), "ferry "},
        {QStringLiteral("old town"), "old town"},
        {QStringLiteral(" at nine; "), " at nine; "},
        {QStringLiteral("Day"), "Day"},
        {QStringLiteral("Caf\u00e9"), "Caf\\'e9"},
        {QStringLiteral("\u20ac 12"), "\\'80 12"},
        {QStringLiteral("\u0141\u00f3d\u017a"), "\\u321?\\'f3d\\u378?"},
        {QStringLiteral("\u2014"), "\\emdash "},
        {QStringLiteral("\u201cquoted\u201d"), "\\ldblquote quoted\\rdblquote "},
        {QStringLiteral("\t"), "\\tab "},
        {QStringLiteral("a\u2028b"), "a\\line b"},
        {QStringLiteral("{x}\\"), "\\{x\\}\\\\"},
        {QStringLiteral("\U0001F600"), "\\u-10179?\\u-8704?"},
    };
    return all;
}

Chars randomChars(QRandomGenerator& rng)
{
    Chars c;
    c.font = rng.bounded(3);
    c.halfPoints = QList<int>{20, 24, 30}[rng.bounded(3)];
    c.color = rng.bounded(6); // 4 and 5 lie beyond the table
    c.bold = rng.bounded(2) == 0;
    c.italic = rng.bounded(3) == 0;
    c.underline = rng.bounded(4) == 0;
    c.strike = rng.bounded(6) == 0;
    c.hidden = rng.bounded(10) == 0;
    c.vertical = rng.bounded(8) == 0 ? (rng.bounded(2) == 0 ? 1 : -1) : 0;
    c.caps = rng.bounded(8) == 0 ? 1 + rng.bounded(2) : 0;
    return c;
}

QList<Paragraph> randomDocument(quint32 seed, int paragraphs)
{
    QRandomGenerator rng(seed);
    QList<Paragraph> doc;
    for (int p = 0; p < paragraphs; ++p) {
        Paragraph para;
        para.alignment = QList<Qt::Alignment>{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                              Qt::AlignJustify}[rng.bounded(4)];
        // Lists come in stretches, so that consecutive paragraphs share one.
        if (p > 0 && rng.bounded(2) == 0)
            para.list = doc.last().list;
        else if (rng.bounded(2) == 0)
            para.list = ListRef{rng.bounded(3), rng.bounded(2), rng.bounded(2) == 0};
        if (para.list.ls == 0)
            para.list.level = 0;
        const int runs = rng.bounded(8); // an empty paragraph now and then
        for (int r = 0; r < runs; ++r) {
            // Neighbouring runs in one format, too: the reader makes them one.
            Run run{r > 0 && rng.bounded(4) == 0 ? para.runs.last().chars : randomChars(rng), {}, {}};
            const int count = 1 + rng.bounded(3);
            for (int i = 0; i < count; ++i) {
                const Piece& piece = pieces()[rng.bounded(pieces().size())];
                run.text += piece.text;
                run.rtf += piece.rtf;
            }
            para.runs.append(run);
        }
        doc.append(para);
    }
    return doc;
}

// ---- the description as RTF

QByteArray charWords(const Chars& c)
{
    QByteArray out = "\\f" + QByteArray::number(c.font) + "\\fs" + QByteArray::number(c.halfPoints) + "\\cf" +
                     QByteArray::number(c.color);
    out += c.bold ? "\\b" : "\\b0";
    out += c.italic ? "\\i" : "\\i0";
    out += c.underline ? "\\ul" : "\\ulnone";
    out += c.strike ? "\\strike" : "\\strike0";
    out += c.hidden ? "\\v" : "\\v0";
    out += c.vertical > 0 ? "\\super" : c.vertical < 0 ? "\\sub" : "\\nosupersub";
    out += c.caps == 1 ? "\\scaps0\\caps" : c.caps == 2 ? "\\caps0\\scaps" : "\\caps0\\scaps0";
    return out + ' ';
}

QByteArray paragraphWords(const Paragraph& p)
{
    // The marker text comes in \pntext or \listtext, which is no text of the paragraph.
    QByteArray out = "\\pard";
    if (p.list.ls == 0)
        out += QByteArray("{\\pntext\\f0\\'B7\\tab}{\\*\\pn") + (p.list.decimal ? "\\pnlvlbody\\pndec" : "\\pnlvlblt") +
               "\\pnindent0{\\pntxtb\\'B7}}";
    else if (p.list.ls > 0)
        out += "{\\listtext\\'B7\\tab}\\ls" + QByteArray::number(p.list.ls) + "\\ilvl" + QByteArray::number(p.list.level);
    out += "\\plain";
    if (p.alignment == Qt::AlignHCenter)
        out += "\\qc";
    else if (p.alignment == Qt::AlignRight)
        out += "\\qr";
    else if (p.alignment == Qt::AlignJustify)
        out += "\\qj";
    return out + ' ';
}

// `grouped`: every run a group of its own, the paragraph mark in plain text; otherwise on/off
// words between runs, the mark in the last run's format.
QByteArray rtfOf(const QList<Paragraph>& doc, bool grouped)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                     "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fmodern\\fcharset0 Courier New;}}\n"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\n"
                     "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                     "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid100}"
                     "{\\list\\listtemplateid2{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid200}}\n"
                     "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
                     "{\\listoverride\\listid200\\listoverridecount0\\ls2}}\n"
                     "{\\info{\\title A {\\b test}}}\\viewkind4\\uc1\n";
    for (const Paragraph& p : doc) {
        out += paragraphWords(p);
        for (const Run& r : p.runs) {
            if (grouped)
                out += '{' + charWords(r.chars) + r.rtf + '}';
            else
                out += charWords(r.chars) + r.rtf;
        }
        out += "\\par\n";
    }
    return out + '}';
}

// ---- the description built directly

void buildDirectly(const QList<Paragraph>& doc, bool grouped, QTextDocument& out)
{
    QTextCursor cursor(&out);
    QTextList* list = nullptr;
    ListRef listRef;
    for (qsizetype p = 0; p < doc.size(); ++p) {
        const Paragraph& para = doc[p];
        QTextBlockFormat block;
        block.setAlignment(para.alignment);
        // \pard\plain opens every paragraph; without groups the mark keeps the last run's format.
        const QTextCharFormat mark = format(grouped || para.runs.isEmpty() ? Chars() : para.runs.last().chars);
        if (p == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(mark);
        } else {
            cursor.insertBlock(block, mark);
        }
        for (const Run& run : para.runs) {
            if (!run.chars.hidden)
                cursor.insertText(run.text, format(run.chars));
        }
        const QTextListFormat::Style style = listStyle(para.list);
        if (style == QTextListFormat::ListStyleUndefined) {
            list = nullptr;
        } else if (list != nullptr && listRef.ls == para.list.ls && listRef.level == para.list.level &&
                   list->format().style() == style) {
            list->add(cursor.block());
        } else {
            QTextListFormat f;
            f.setStyle(style);
            f.setIndent(para.list.level + 1);
            list = cursor.createList(f);
            listRef = para.list;
        }
    }
}

// ---- comparing documents

QString propertiesOf(const QTextFormat& format)
{
    QStringList parts;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        QString value;
        QDebug(&value).noquote() << it.value();
        parts.append(QString::number(it.key()) + u'=' + value.trimmed());
    }
    return parts.join(u' ');
}

// A document as lines of text: for each paragraph its formats and list (by format and whether it
// continues the previous paragraph's list), then a line per run, neighbouring fragments of one
// format taken together.
QStringList describe(const QTextDocument& doc)
{
    QStringList out;
    const QTextList* previous = nullptr;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line = QStringLiteral("block %1 mark %2")
                           .arg(propertiesOf(b.blockFormat()), propertiesOf(b.charFormat()));
        if (const QTextList* list = b.textList())
            line += QStringLiteral(" list %1%2")
                        .arg(propertiesOf(list->format()))
                        .arg(list == previous ? QStringLiteral(" continued") : QString());
        previous = b.textList();
        out.append(line);
        QString text;
        QTextCharFormat last;
        const auto endRun = [&] {
            if (!text.isEmpty())
                out.append(QStringLiteral("  <%1> %2").arg(text, propertiesOf(last)));
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat() != last) {
                endRun();
                text.clear();
                last = fragment.charFormat();
            }
            text += fragment.text();
        }
        endRun();
    }
    return out;
}

} // namespace

class TestRtfGenerated : public QObject
{
    Q_OBJECT

private slots:
    void shouldGiveTheDocumentTheSourceDescribes_data();
    void shouldGiveTheDocumentTheSourceDescribes();
    void shouldReadAsOneChangeWithoutUndoSteps();
    void shouldFormatTextByTheTablesInForceAtIt_data();
    void shouldFormatTextByTheTablesInForceAtIt();
};

void TestRtfGenerated::shouldGiveTheDocumentTheSourceDescribes_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<bool>("grouped");

    for (const quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        QTest::addRow("seed %u, runs in groups", seed) << seed << 12 << true;
        QTest::addRow("seed %u, on/off words", seed) << seed << 12 << false;
    }
    QTest::newRow("one paragraph") << 7u << 1 << false;
    QTest::newRow("long document, runs in groups") << 8u << 400 << true;
    QTest::newRow("long document, on/off words") << 9u << 400 << false;
}

void TestRtfGenerated::shouldGiveTheDocumentTheSourceDescribes()
{
    QFETCH(quint32, seed);
    QFETCH(int, paragraphs);
    QFETCH(bool, grouped);
    const QList<Paragraph> description = randomDocument(seed, paragraphs);

    QTextDocument expected;
    buildDirectly(description, grouped, expected);
    QTextDocument read;
    Rtf::read(rtfOf(description, grouped), read);

    QCOMPARE(read.toPlainText(), expected.toPlainText());
    const QStringList actualBlocks = describe(read);
    const QStringList expectedBlocks = describe(expected);
    QCOMPARE(actualBlocks.size(), expectedBlocks.size());
    for (qsizetype i = 0; i < actualBlocks.size(); ++i)
        QCOMPARE(actualBlocks[i], expectedBlocks[i]);
}

void TestRtfGenerated::shouldReadAsOneChangeWithoutUndoSteps()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("earlier text"));
    QTextCursor(&doc).insertText(QStringLiteral("typed "));
    QVERIFY(doc.isUndoAvailable());
    QSignalSpy changes(&doc, &QTextDocument::contentsChange);

    Rtf::read(rtfOf(randomDocument(10, 20), false), doc);

    QVERIFY(!doc.toPlainText().contains(QStringLiteral("earlier")));
    QCOMPARE(doc.blockCount(), 20);
    QVERIFY(!doc.isUndoAvailable());
    QVERIFY(doc.isUndoRedoEnabled());
    // The whole read, clearing included, is one change.
    QCOMPARE(changes.count(), 1);
}

void TestRtfGenerated::shouldFormatTextByTheTablesInForceAtIt_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("before"); // family and colour of the first word
    QTest::addColumn<QString>("after");  // and of the second, in the same character state

    QTest::newRow("font table after text")
        << QByteArray("{\\rtf1 one {\\fonttbl{\\f0 Arial;}}two}") << QStringLiteral("/auto")
        << QStringLiteral("Arial/auto");
    QTest::newRow("font redefined")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}one {\\fonttbl{\\f0 Courier New;}}two}")
        << QStringLiteral("Arial/auto") << QStringLiteral("Courier New/auto");
    QTest::newRow("colour table after text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\cf1 one {\\colortbl;\\red255\\green0\\blue0;}two}")
        << QStringLiteral("Arial/auto") << QStringLiteral("Arial/#ff0000");
    QTest::newRow("default font after text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}one \\deff1 two}")
        << QStringLiteral("Arial/auto") << QStringLiteral("Courier New/auto");
}

void TestRtfGenerated::shouldFormatTextByTheTablesInForceAtIt()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QTextDocument doc;
    Rtf::read(rtf, doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("one two"));

    QStringList found;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        const QString look = f.fontFamilies().toStringList().join(u',') + u'/' +
                             (f.foreground().style() == Qt::NoBrush ? QStringLiteral("auto") : f.foreground().color().name());
        for (qsizetype i = 0; i < it.fragment().length(); ++i)
            found.append(look);
    }
    QCOMPARE(found.first(), before);
    QCOMPARE(found.last(), after);
}

QTEST_MAIN(TestRtfGenerated)
#include "tst_rtfgenerated.moc"
