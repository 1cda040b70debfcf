#pragma once

#include <QByteArray>
#include <QString>

// Windows code pages as RTF names them (\ansicpg, \cpg) and font character sets (\fcharset).
namespace RtfCodePage {

// The Windows code page of a font character set; 0 for the ANSI and default sets (the
// document's \ansicpg applies) and for sets without a code page of their own.
int forCharset(int charset);

// Bytes in the given Windows code page as Unicode. Unknown code pages read as 1252; the symbol
// character set (code page 2, see forCharset) reads byte for byte.
QString decode(int codePage, const QByteArray& bytes);
// The same, appended to `out` (whose capacity a caller may keep from one run of text to the next).
void decodeAppend(int codePage, QByteArrayView bytes, QString& out);

// The code page 1252 byte of a character, or -1 when the code page lacks it.
int toWindows1252(char16_t ch);

} // namespace RtfCodePage
