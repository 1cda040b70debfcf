#pragma once

#include <QByteArray>

class QTextDocument;

namespace Rtf {

// The document as RTF, written the way a Windows rich-edit control streams it out: code page
// 1252 with \'hh above 127 and \uN? for characters outside it, font and colour tables, \pard
// paragraphs with \ql \qc \qr \qj, bullets as \pntext / \pn...\pnlvlblt in the Symbol font, and
// the character formats font, size, colour, bold, italic, underline, strike-out, super/subscript.
QByteArray write(const QTextDocument& doc);

} // namespace Rtf
