// The RTF writer read back by an independent reader: Debian's unrtf, its plain-text output.

#include "platform/richtext/RtfWriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// Each data row is built as a QTextDocument, written with Rtf::write to its own file, converted
// with unrtf --text, and the lines of the result are compared with the expected ones.
class TestRtfUnrtf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shouldBeReadByUnrtf_data();
    void shouldBeReadByUnrtf();

private:
    // Path of the unrtf executable, looked up once in initTestCase; if it is empty, QSKIP there
    // skips the whole test case.
    QString m_unrtf;
    // Holds one .rtf file per data row and keeps it until the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestRtfUnrtf::initTestCase()
{
    m_unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (m_unrtf.isEmpty())
        QSKIP("unrtf is not installed");
    QVERIFY(m_dir.isValid());
}

void TestRtfUnrtf::shouldBeReadByUnrtf_data()
{
    // Each paragraph's runs are separated by '|'; every second run is bold, italic, underlined
    // and larger, so format changes stand right before the text. Paragraphs from bulletFrom on
    // are list items. unrtf's text output is Latin-1 and shows a '?' for each \uN? escape.
    QTest::addColumn<QStringList>("paragraphs");
    // Index of the first paragraph made a list item; -1 means no list, and then no marker lines
    // are skipped.
    QTest::addColumn<int>("bulletFrom");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one paragraph") << QStringList{"Hotel booked"} << -1 << QStringList{"Hotel booked"};
    QTest::newRow("paragraphs") << QStringList{"Day one", "Day two", "Day three"} << -1
                                << QStringList{"Day one", "Day two", "Day three"};
    QTest::newRow("empty paragraph kept") << QStringList{"above", "", "below"} << -1 << QStringList{"above", "", "below"};
    // "Bold" and "2024" are runs 0 and 2, so they get the 12 pt bold format, and "plain" and " 7"
    // get 10 pt; the digits must not be taken as the parameter of a preceding control word.
    QTest::newRow("digits after a format change") << QStringList{"Bold|plain|2024| 7"} << -1
                                                  << QStringList{"Boldplain2024 7"};
    QTest::newRow("RTF syntax characters") << QStringList{"a\\b {c} \\par d;"} << -1 << QStringList{"a\\b {c} \\par d;"};
    QTest::newRow("code page 1252") << QStringList{QString::fromUtf8("Grüße, café, Flåm, ½ «ok»")} << -1
                                    << QStringList{QString::fromUtf8("Grüße, café, Flåm, ½ «ok»")};
    // Ж has no code page 1252 byte, so the writer has to escape it, and exactly one '?' is
    // expected in its place.
    QTest::newRow("outside code page 1252") << QStringList{QString::fromUtf8("Kyiv Ж ok")} << -1
                                            << QStringList{"Kyiv ? ok"};
    QTest::newRow("bullets") << QStringList{"Packing", "boots", "map"} << 1 << QStringList{"Packing", "boots", "map"};
}

void TestRtfUnrtf::shouldBeReadByUnrtf()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(int, bulletFrom);
    QFETCH(QStringList, lines);

    QTextDocument doc;
    QTextCursor c(&doc);
    // Paragraph 0 fills the block an empty document already has; each later one starts with an
    // inserted block in a default block format.
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            c.insertBlock(QTextBlockFormat());
        if (i == bulletFrom)
            c.createList(QTextListFormat::ListDisc);
        const QStringList runs = paragraphs[i].split(u'|');
        for (int r = 0; r < runs.size(); ++r) {
            QTextCharFormat f;
            f.setFontFamilies(QStringList{QStringLiteral("Arial")});
            // Even-numbered runs (r = 0, 2, …) are 12 pt, bold, italic and underlined; odd ones
            // are 10 pt and plain.
            f.setFontPointSize(r % 2 == 0 ? 12 : 10);
            f.setFontWeight(r % 2 == 0 ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r % 2 == 0);
            f.setFontUnderline(r % 2 == 0);
            c.insertText(runs[r], f);
        }
    }
    // The data tag names the file, so no two rows share a file; QProcess passes the path as one
    // argument even though tags contain spaces.
    const QString file = m_dir.filePath(QStringLiteral("%1.rtf").arg(QTest::currentDataTag()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(Rtf::write(doc));
    out.close();

    QProcess p;
    p.start(m_unrtf, {QStringLiteral("--text"), file});
    // A hung unrtf fails the row after 60 s.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QByteArray output = p.readAllStandardOutput();
    // The text follows unrtf's header comments and a line of dashes.
    const QByteArray marker = "-----------------\n";
    const qsizetype body = output.indexOf(marker);
    QVERIFY2(body >= 0, output.constData());
    QStringList got;
    for (QString line : QString::fromLatin1(output.mid(body + marker.size())).split(u'\n')) {
        // Whitespace at line ends, '\r' included, is dropped so that it cannot affect the
        // comparison.
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        // A list item's marker stands on a line of its own.
        if (line.size() == 1 && !line[0].isLetterOrNumber() && bulletFrom >= 0)
            continue;
        got.append(line);
    }
    // The final newline leaves an empty last string, so trailing empty lines go; empty lines
    // between paragraphs stay, as the "empty paragraph kept" row needs.
    while (!got.isEmpty() && got.last().isEmpty())
        got.removeLast();
    QCOMPARE(got, lines);
}

QTEST_MAIN(TestRtfUnrtf)
#include "tst_rtf_unrtf.moc"
