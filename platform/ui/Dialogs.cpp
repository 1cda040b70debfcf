/*
 * Routes every message, confirmation, file and font prompt through one Dialogs object. Each public
 * method packs its arguments into a DialogRequest and passes it to runMessageBox, runFileDialog or
 * runFontDialog, which RealDialogs answers with modal dialogs. A replacement installed by
 * setInstance answers all prompts until nullptr is installed, after which the built-in RealDialogs
 * serves again. OpenDialog, SaveDialog and FontDialogComponent also go through instance(), and
 * keep their stored file name or font when a prompt is cancelled.
 */
#include "Dialogs.h"

#include "Application.h"
#include "FontDialogWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace {

// The installed replacement, stored as a bare pointer and never deleted here, so it must outlive
// its installation. nullptr selects the built-in dialogs.
Dialogs* g_installed = nullptr;

} // namespace

Dialogs& Dialogs::instance()
{
    // A function-local static, built on the first call and reused after that.
    static RealDialogs real;
    return g_installed ? *g_installed : real;
}

void Dialogs::setInstance(Dialogs* dialogs)
{
    g_installed = dialogs;
}

void Dialogs::showMessage(const QString& text)
{
    // Message kinds fill only text, caption and icon; the file and font fields stay empty.
    runMessageBox({DialogKind::Message, text, Application::title(), DialogIcon::None, {}, {}, {}, {}, {}});
}

bool Dialogs::confirm(const QString& text)
{
    return runMessageBox(
        {DialogKind::Confirmation, text, QStringLiteral("Confirm"), DialogIcon::Question, {}, {}, {}, {}, {}});
}

void Dialogs::errorBox(const QString& text)
{
    runMessageBox({DialogKind::Error, text, QStringLiteral("Error"), DialogIcon::Error, {}, {}, {}, {}, {}});
}

void Dialogs::defaultErrorBox(const QString& text)
{
    runMessageBox({DialogKind::DefaultError, text, Application::title(), DialogIcon::Stop, {}, {}, {}, {}, {}});
}

std::optional<QString> Dialogs::openFile(const QString& filter, const QString& initialDir, const QString& fileName,
                                         const QString& defaultExt)
{
    return runFileDialog(
        {DialogKind::OpenFile, {}, QStringLiteral("Open"), DialogIcon::None, filter, initialDir, fileName, defaultExt, {}});
}

std::optional<QString> Dialogs::saveFile(const QString& filter, const QString& initialDir, const QString& fileName,
                                         const QString& defaultExt)
{
    return runFileDialog({DialogKind::SaveFile, {}, QStringLiteral("Save As"), DialogIcon::None, filter, initialDir,
                          fileName, defaultExt, {}});
}

std::optional<DialogFont> Dialogs::chooseFont(const DialogFont& initial)
{
    return runFontDialog(
        {DialogKind::Font, {}, QStringLiteral("Font"), DialogIcon::None, {}, {}, {}, {}, initial});
}

QString Dialogs::toQtFilter(const QString& filter)
{
    // Parts pair up as description and patterns. For example, "Text|*.txt;*.log|All|*.*" becomes
    // "Text (*.txt *.log);;All (*.*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    // A description without a pattern still names something the user may pick.
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        entries << parts.last();
    return entries.join(QStringLiteral(";;"));
}

QString Dialogs::resolveTypedName(const QString& typed, const QString& folder, const QString& defaultExt)
{
    // Empty input stays empty, so no folder or extension is made up for it.
    if (typed.isEmpty())
        return typed;
    // A relative name goes under folder, or under the current directory when folder is empty. For
    // example, "dir.v2/notes" in "/home/x" with defaultExt "txt" becomes
    // "/home/x/dir.v2/notes.txt".
    QString path = QDir::isAbsolutePath(typed) ? typed : QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(typed);
    // The extension is everything after a dot in the file name itself, never in a folder name.
    if (!defaultExt.isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + defaultExt;
    return path;
}

bool RealDialogs::runMessageBox(const DialogRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.icon) {
    case DialogIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case DialogIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case DialogIcon::Error:
    case DialogIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    if (request.kind == DialogKind::Confirmation) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No); // closing the box counts as No
        // Yes returns true; No, Escape or closing the box returns false.
        return box.exec() == QMessageBox::Yes;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    // Every kind other than a confirmation reports true once the box is dismissed.
    return true;
}

std::optional<QString> RealDialogs::runFileDialog(const DialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.initialDir, toQtFilter(request.filter));
    // The toolkit's own dialog looks and behaves the same under every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (request.kind == DialogKind::SaveFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Replacing an existing file raises no question from the dialog itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A cancel, or an accept with nothing selected, returns nullopt. Otherwise the first selected
    // path is resolved against the folder the dialog shows.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return resolveTypedName(dialog.selectedFiles().constFirst(), dialog.directory().absolutePath(), request.defaultExt);
}

std::optional<DialogFont> RealDialogs::runFontDialog(const DialogRequest& request)
{
    FontDialogWindow dialog(request.font, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

bool OpenDialog::execute()
{
    const std::optional<QString> chosen = Dialogs::instance().openFile(m_filter, m_initialDir, m_fileName, m_defaultExt);
    if (!chosen)
        return false;
    // On success the chosen path replaces m_fileName, so the next execute starts from it. On
    // cancel the old name stays.
    m_fileName = *chosen;
    return true;
}

bool SaveDialog::execute()
{
    const std::optional<QString> chosen = Dialogs::instance().saveFile(m_filter, m_initialDir, m_fileName, m_defaultExt);
    if (!chosen)
        return false;
    m_fileName = *chosen;
    return true;
}

bool FontDialogComponent::execute()
{
    const std::optional<DialogFont> chosen = Dialogs::instance().chooseFont(font);
    if (!chosen)
        return false;
    // The font is overwritten only when the dialog is accepted, so a cancel leaves the previous
    // choice intact.
    font = *chosen;
    return true;
}
