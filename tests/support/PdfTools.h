#pragma once

// A PDF the program wrote, read with poppler's command-line tools (poppler-utils) as another
// program would read it.

#include <QDebug>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace PdfTools {

// Standard output of one of poppler's tools; ok (when given) tells whether it ran and
// succeeded. A failure is also written to the test log with the tool's error output.
inline QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    const bool ran = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ran)
        qWarning() << program << arguments << p.readAllStandardError();
    if (ok)
        *ok = ran;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page, laid out as on the page.
inline QString text(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// pdfinfo's report: title, page size, page count and so on.
inline QString info(const QString& path)
{
    return run(QStringLiteral("pdfinfo"), {path});
}

} // namespace PdfTools
