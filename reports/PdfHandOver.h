#pragma once

#include <QString>

class Report;
class SaveDialog;

// Hands a report over as a PDF file: the save dialog with defaultName, the export, the question
// "Document created.\n\rCheck?" and, on Yes, the PDF reader ("Acrord32", then "Acrobat"; the
// error box when neither starts). Cancelling the dialog writes and asks nothing. An export
// error propagates; nothing is asked then.
void PdfHandOver(Report& report, SaveDialog& dialog, const QString& defaultName);
