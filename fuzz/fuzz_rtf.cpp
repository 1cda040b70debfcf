// Fuzzes the RTF reader: read any bytes into a document, write that document as RTF and read it
// back. The reader must never crash, hang or leave text that is not valid UTF-16; the writer
// must take whatever the reader built and give pure ASCII RTF that reads back to the same
// paragraphs: the same text, bullets and numbered items.

#include "platform/richtext/RichTextPlain.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <cstddef>
#include <cstdint>

namespace {

// The paragraphs of a document as RTF of the rich-edit kind carries them: text and list kind.
// Item numbers are left out: \pn lists say nothing of where one numbered list ends and the next
// begins, so two adjacent numbered lists come back as one.
QString paragraphs(const QTextDocument& doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (const QTextList* list = b.textList())
            out += list->format().style() == QTextListFormat::ListDecimal ? u'#' : u'*';
        out += b.text();
        out += u'\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Reading and writing work without a GUI application, but the document's default font (which
    // the writer names for runs without a family) is then nameless; with one it is the font the
    // program has. Qt gets arguments of its own, so that it takes none of the fuzzer's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No copy: a read past the end of the input lands outside the fuzzer's buffer.
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    Rtf::read(input, doc);
    if (!QStringView(doc.toRawText()).isValidUtf16())
        __builtin_trap();
    (void)RichText::plainText(doc);
    const QString text = paragraphs(doc);

    const QByteArray rtf = Rtf::write(doc);
    for (const char c : rtf) {
        if (static_cast<uchar>(c) >= 0x80)
            __builtin_trap(); // the writer escapes everything above ASCII
    }
    QTextDocument back;
    Rtf::read(rtf, back);
    (void)RichText::plainText(back);
    if (paragraphs(back) != text)
        __builtin_trap(); // what was read must write and read back the same
    return 0;
}
