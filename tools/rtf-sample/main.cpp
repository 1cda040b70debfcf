// rtf_sample [all|formats|bullets|numbered|unicode|colours]: a small document in the given part
// (all of them by default) as the program's RTF writer writes it, on standard output.

#include "platform/richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

QTextCharFormat font(const QString& family, double points)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    f.setFontPointSize(points);
    return f;
}

// Starts a new paragraph holding text in one format and alignment. A block is inserted only when
// the cursor is past the start, so the first paragraph reuses the document's initial empty block
// instead of leaving an empty first line.
void paragraph(QTextCursor& c, const QString& text, const QTextCharFormat& format = font(QStringLiteral("Arial"), 10),
               Qt::Alignment alignment = Qt::AlignLeft)
{
    if (!c.atStart())
        c.insertBlock();
    // A fresh block format is used, so only the alignment is set and nothing carries over from the
    // previous block's format.
    QTextBlockFormat block;
    block.setAlignment(alignment);
    c.setBlockFormat(block);
    c.insertText(text, format);
}

void formats(QTextCursor& c)
{
    QTextCharFormat heading = font(QStringLiteral("Arial"), 16);
    heading.setFontWeight(QFont::Bold);
    paragraph(c, QStringLiteral("Trip to Lisbon"), heading, Qt::AlignHCenter);
    paragraph(c, QStringLiteral("Plain, "));
    // Every run starts again from Arial 10 and applies only its own setter, so one style never
    // leaks into the next run. For example, the ", " after "bold" comes out plain.
    const auto run = [&](const QString& text, const std::function<void(QTextCharFormat&)>& set) {
        QTextCharFormat f = font(QStringLiteral("Arial"), 10);
        set(f);
        c.insertText(text, f);
    };
    run(QStringLiteral("bold"), [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    run(QStringLiteral(", "), [](QTextCharFormat&) {});
    run(QStringLiteral("italic"), [](QTextCharFormat& f) { f.setFontItalic(true); });
    run(QStringLiteral(", "), [](QTextCharFormat&) {});
    run(QStringLiteral("underlined"), [](QTextCharFormat& f) { f.setFontUnderline(true); });
    run(QStringLiteral(", "), [](QTextCharFormat&) {});
    run(QStringLiteral("struck out"), [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    // The "m" here and the superscript "2" that follows read as "m²". Likewise " and H", a
    // subscript "2" and "O." read as "H₂O".
    run(QStringLiteral(", m"), [](QTextCharFormat&) {});
    run(QStringLiteral("2"), [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    run(QStringLiteral(" and H"), [](QTextCharFormat&) {});
    run(QStringLiteral("2"), [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    run(QStringLiteral("O."), [](QTextCharFormat&) {});
    paragraph(c, QStringLiteral("Times New Roman 12 pt, right aligned"), font(QStringLiteral("Times New Roman"), 12),
              Qt::AlignRight);
    paragraph(c, QStringLiteral("Courier New 9 pt, justified: the train leaves at 08:15 from Santa Apolónia and "
                                "arrives in Porto before noon; seats are booked."),
              font(QStringLiteral("Courier New"), 9), Qt::AlignJustify);
    // U+2028 is a line separator, so both lines stay in one paragraph. The tab character tests how
    // a tab inside text is written.
    paragraph(c, QStringLiteral("Line one\u2028line two, a tab:\tafter it."));
}

// Writes a label paragraph and then one paragraph per item, all in a single list. The label is
// "Pack:" for the disc style and "Steps:" for any other style.
void list(QTextCursor& c, QTextListFormat::Style style, const QStringList& items)
{
    paragraph(c, style == QTextListFormat::ListDisc ? QStringLiteral("Pack:") : QStringLiteral("Steps:"));
    QTextList* made = nullptr;
    for (const QString& item : items) {
        paragraph(c, item);
        // createList turns the first item's block into a new list. Each later block joins that
        // same list, so with three items the numbering runs 1 to 3 rather than restarting at 1
        // each time.
        if (made == nullptr)
            made = c.createList(style);
        else
            made->add(c.block());
    }
}

void bullets(QTextCursor& c)
{
    list(c, QTextListFormat::ListDisc, {QStringLiteral("Passports"), QStringLiteral("Tickets"), QStringLiteral("Charger")});
}

void numbered(QTextCursor& c)
{
    list(c, QTextListFormat::ListDecimal,
         {QStringLiteral("Check in online"), QStringLiteral("Print the boarding pass"), QStringLiteral("Leave by 06:00")});
}

void unicode(QTextCursor& c)
{
    paragraph(c, QString::fromUtf8("Café, Smörgåsbord, Ærøskøbing, € 12,50 – “quoted”"));
    paragraph(c, QString::fromUtf8("Ελλάδα, Москва, Český Krumlov, 東京, 서울 😀"));
}

void colours(QTextCursor& c)
{
    // An empty paragraph gives the coloured runs a block of their own, so they do not join
    // whatever paragraph came before.
    paragraph(c, QString());
    for (const auto& [name, colour] : {std::pair{"Red ", QColor(200, 0, 0)}, std::pair{"green ", QColor(0, 128, 0)},
                                       std::pair{"blue ", QColor(0, 0, 255)}, std::pair{"grey", QColor(128, 128, 128)}}) {
        QTextCharFormat f = font(QStringLiteral("Arial"), 10);
        f.setForeground(colour);
        c.insertText(QString::fromLatin1(name), f);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv); // the default font, as the program has it
    // With no argument the program writes every part. Arguments after the first are ignored.
    const QString part = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
    const std::pair<const char*, void (*)(QTextCursor&)> parts[] = {
        {"formats", formats}, {"bullets", bullets}, {"numbered", numbered}, {"unicode", unicode}, {"colours", colours}};
    QTextDocument doc;
    QTextCursor cursor(&doc);
    bool known = false;
    // Parts are written in table order into one document, so "all" gives formats, bullets,
    // numbered, unicode and colours in turn.
    for (const auto& [name, write] : parts) {
        if (part == u"all" || part == QLatin1String(name)) {
            write(cursor);
            known = true;
        }
    }
    // No name matched, so nothing was written. The program prints the usage line and exits with
    // status 2.
    if (!known) {
        std::fprintf(stderr, "usage: rtf_sample [all|formats|bullets|numbered|unicode|colours]\n");
        return 2;
    }
    const QByteArray rtf = Rtf::write(doc);
    // The exit status is 0 only when every byte reached stdout. A short write gives 1.
    return std::fwrite(rtf.constData(), 1, size_t(rtf.size()), stdout) == size_t(rtf.size()) ? 0 : 1;
}
