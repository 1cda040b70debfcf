// The text of event documents as ics writes it into descriptions (through the program's RTF
// reader, in a process without a GUI, as the tool runs), and the ASCII form of RTF source that
// import stores.

#include "tools/ferngrove-table/TableCliCommon.h"

#include <QTest>

// Checks documentPlainText, which turns RTF bytes into text, and documentSource, which turns RTF
// held as a QString into ASCII bytes.
class TestDocumentText : public QObject
{
    Q_OBJECT
private slots:
    void shouldReadTheTextOfRichEditRtf_data();
    void shouldReadTheTextOfRichEditRtf();
    void shouldSurviveMalformedInput_data();
    void shouldSurviveMalformedInput();
    void shouldSurviveDeepNesting();
    void shouldEscapeNonAsciiSource_data();
    void shouldEscapeNonAsciiSource();
};

void TestDocumentText::shouldReadTheTextOfRichEditRtf_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // A full header with font table, color table and generator group, none of which may add text,
    // so each row expects only its body.
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                            "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                            "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    // After \b0 come two blanks: the first ends the control word and is dropped, the second is
    // text; the final \par adds no trailing break.
    QTest::newRow("bold and italic") << head + "\\b Bold\\b0  and \\i italic\\i0\\par\r\n}" << QStringLiteral("Bold and italic");
    QTest::newRow("paragraphs and tab") << head + "One\\par\r\nTwo\\tab 2\\line Three\\par\r\n\\par\r\n}"
                                        << QStringLiteral("One\nTwo\t2\nThree");
    // The \'B7 marker in the \pntext group, in the Symbol font \f1, comes out as U+2022 and one
    // blank where the group has \tab; the \*\pn group adds nothing.
    QTest::newRow("bullets") << head + "Take:\\par\r\n\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                                       "\\fi-200\\li200 Passports\\par\r\n{\\pntext\\f1\\'B7\\tab}Tickets\\par\r\n}"
                             << QStringLiteral("Take:\n\u2022 Passports\n\u2022 Tickets");
    QTest::newRow("numbered list") << head + "{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}First\\par\r\n}"
                                   << QStringLiteral("1. First");
    // Read through the \ansicpg1252 code page: \'e6 is æ, \'f8 is ø and \'80 the euro sign.
    QTest::newRow("code page escapes") << head + "N\\'e6r\\'f8yfjord \\'80 5\\par}" << QStringLiteral("N\u00e6r\u00f8yfjord \u20ac 5");
    QTest::newRow("unicode with fallback") << head + "\\u8364?\\u-3913?x\\par}" << QStringLiteral("\u20ac\uf0b7x");
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 a\\u269\\'63\\'68b}") << QStringLiteral("a\u010db");
    // -10179 and -8704 plus 65536 are 0xD83D and 0xDE00, a surrogate pair that joins into U+1F600.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?!}") << QStringLiteral("\U0001F600!");
    QTest::newRow("escaped braces") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << QStringLiteral("a{b}c\\d");
    QTest::newRow("unknown star destination") << QByteArray("{\\rtf1 a{\\*\\unknownthing secret}b}") << QStringLiteral("ab");
    // \bin4 takes the four raw bytes after its blank (0x01, }, { and \) so they open or close no
    // group; the x after them is still inside \pict, which gives no text.
    QTest::newRow("binary data") << QByteArray("{\\rtf1 a{\\*\\blipuid x}{\\pict\\bin4 \x01}{\\x}b}") << QStringLiteral("ab");
    QTest::newRow("field result kept") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt site}}}")
                                       << QStringLiteral("site");
    QTest::newRow("quotes and dashes") << QByteArray("{\\rtf1 \\ldblquote a\\rdblquote  \\endash  \\emdash}")
                                       << QStringLiteral("\u201ca\u201d \u2013 \u2014");
    QTest::newRow("not RTF") << QByteArray("plain caf\xe9") << QStringLiteral("plain caf\u00e9");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestDocumentText::shouldReadTheTextOfRichEditRtf()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(documentPlainText(rtf), text);
}

void TestDocumentText::shouldSurviveMalformedInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("unclosed group") << QByteArray("{\\rtf1 abc{\\b def") << QStringLiteral("abcdef");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}b}") << QStringLiteral("ab");
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    QTest::newRow("cut escape") << QByteArray("{\\rtf1 a\\'e") << QStringLiteral("a");
    // A \' without two hex digits is dropped and what follows it is read as text.
    QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb}") << QStringLiteral("azzb");
    // A bare \u is a Unicode escape like any other: the \uc1 fallback character after it is skipped.
    QTest::newRow("u without number") << QByteArray("{\\rtf1 a\\u b}") << QStringLiteral("a");
    // A number too large for the escape gives no character, and the b after its blank is still
    // skipped as fallback.
    QTest::newRow("huge u") << QByteArray("{\\rtf1 a\\u99999999999999999999 b}") << QStringLiteral("a");
    QTest::newRow("bin past the end") << QByteArray("{\\rtf1 a\\bin999999999 xyz") << QStringLiteral("a");
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    QTest::newRow("lone high surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << QStringLiteral("\ufffdx");
    QTest::newRow("long control word") << QByteArray("{\\rtf1 \\") + QByteArray(100000, 'u') + "1 b}" << QStringLiteral("b");
    // Control characters are no text in RTF: breaks come from \par and \line only.
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 10) << QStringLiteral("ab");
}

void TestDocumentText::shouldSurviveMalformedInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(documentPlainText(rtf), text);
}

void TestDocumentText::shouldSurviveDeepNesting()
{
    // Every one of the 200 000 groups closes, so both x inside and y after are text.
    const QByteArray deep = "{\\rtf1 " + QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "y}";
    QCOMPARE(documentPlainText(deep), QStringLiteral("xy"));
    // A skipped \* destination takes its nested groups with it up to its own closing brace,
    // leaving only y.
    const QByteArray skipped = "{\\rtf1 {\\*\\x " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}y}";
    QCOMPARE(documentPlainText(skipped), QStringLiteral("y"));
}

void TestDocumentText::shouldEscapeNonAsciiSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("ascii");
    QTest::newRow("ascii") << QStringLiteral("{\\rtf1 plain\\par}") << QByteArray("{\\rtf1 plain\\par}");
    QTest::newRow("latin") << QStringLiteral("{\\rtf1 Fl\u00e5m}") << QByteArray("{\\rtf1 Fl\\'e5m}");
    QTest::newRow("euro from the C1 range") << QStringLiteral("{\\rtf1 \u20ac}") << QByteArray("{\\rtf1 \\'80}");
    QTest::newRow("outside the code page") << QStringLiteral("{\\rtf1 \u010d\u4e2d}") << QByteArray("{\\rtf1 \\u269?\\u20013?}");
    // Values above 32767 are written as signed 16 bits: 0xF0B7 is 61623, and 61623 - 65536 =
    // -3913.
    QTest::newRow("signed sixteen bits") << QStringLiteral("{\\rtf1 \uf0b7}") << QByteArray("{\\rtf1 \\u-3913?}");
}

void TestDocumentText::shouldEscapeNonAsciiSource()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, ascii);
    QCOMPARE(documentSource(source), ascii);
    // Read back, the escapes are the characters that were written.
    const QString text = source.mid(7, source.size() - 8);
    // Bodies holding a backslash, like "plain\par", are skipped, since their control words would
    // not read back as the same characters.
    if (!text.contains(QLatin1Char('\\')))
        QCOMPARE(documentPlainText(ascii), text);
}

QTEST_GUILESS_MAIN(TestDocumentText)
#include "tst_document_text.moc"
