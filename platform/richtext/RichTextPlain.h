#pragma once

#include <QString>

class QTextDocument;

namespace RichText {

// The document's text: one line per paragraph (joined by "\n", line breaks inside a paragraph
// too), bulleted paragraphs starting "• ", numbered ones with their number ("1. ").
QString plainText(const QTextDocument& doc);

} // namespace RichText
