#pragma once

#include <QByteArray>

class QTextDocument;

namespace Rtf {

// True when the bytes start (after white space) with "{\rtf", as every RTF document does.
bool isRtf(const QByteArray& bytes);

// Replaces the content of `doc` with the RTF document in `rtf`: text, paragraphs (alignment,
// bullet and numbered lists) and character formats (font, size, colour, bold, italic,
// underline, strike-out, super/subscript, capitals). Never throws; malformed or truncated input
// gives whatever text could be read.
void read(const QByteArray& rtf, QTextDocument& doc);

} // namespace Rtf
