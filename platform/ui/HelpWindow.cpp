#include "HelpWindow.h"

#include "Application.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QToolBar>

namespace {

const QString kScheme = QStringLiteral("help");

// The page shown for a link to a topic that the file does not hold.
QString missingTopicPage(const QString& path, const QString& fileName)
{
    return QStringLiteral("<html><head><title>Topic not found</title></head><body><h1>Topic not found</h1>"
                          "<p>The help file '%1' has no topic '%2'.</p></body></html>")
        .arg(fileName.toHtmlEscaped(), path.toHtmlEscaped());
}

} // namespace

QUrl HelpBrowser::topicUrl(const QString& path)
{
    QUrl url;
    url.setScheme(kScheme);
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    url.setPath(hash < 0 ? path : path.left(hash));
    if (hash >= 0)
        url.setFragment(path.mid(hash + 1));
    return url;
}

void HelpBrowser::setFile(const std::shared_ptr<const ChmFile>& file)
{
    if (file == m_file)
        return;
    m_file = file;
    clearHistory();
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() != kScheme || !m_file)
        return QTextBrowser::loadResource(type, name);
    const std::optional<QByteArray> bytes = m_file->read(name.path());
    if (bytes)
        return *bytes;
    if (type == QTextDocument::HtmlResource)
        return missingTopicPage(name.path(), m_file->fileName());
    return {};
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // Links out of the help file open in the desktop's programs; the browser reads only the file.
    if (!name.scheme().isEmpty() && name.scheme() != kScheme) {
        QDesktopServices::openUrl(name);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    resize(760, 640);
    // Help never keeps the program running once its last other window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    Application::keepOwnHelp(this);

    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Help topic"));
    setCentralWidget(m_browser);

    m_toolBar = addToolBar(QStringLiteral("Navigation"));
    m_toolBar->setObjectName(QStringLiteral("HelpToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_back = m_toolBar->addAction(QStringLiteral("Back"));
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_back->setShortcut(QKeySequence::Back);
    m_back->setEnabled(false);
    m_forward = m_toolBar->addAction(QStringLiteral("Forward"));
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setEnabled(false);
    m_contents = m_toolBar->addAction(QStringLiteral("Contents"));
    m_contents->setObjectName(QStringLiteral("HelpContents"));

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QAction::triggered, this, [this] {
        if (m_browser->file() && !m_browser->file()->defaultTopic().isEmpty())
            m_browser->setSource(HelpBrowser::topicUrl(m_browser->file()->defaultTopic()));
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { updateTitle(); });
}

void HelpWindow::showTopic(const std::shared_ptr<const ChmFile>& file, const QString& topic)
{
    m_browser->setFile(file);
    m_contents->setEnabled(!file->defaultTopic().isEmpty());
    const QUrl url = HelpBrowser::topicUrl(topic);
    if (m_browser->source() == url)
        m_browser->reload(); // back to the top of the topic
    else
        m_browser->setSource(url);
    updateTitle();
}

void HelpWindow::updateTitle()
{
    QString title = m_browser->documentTitle();
    if (title.isEmpty() && m_browser->file())
        title = m_browser->file()->title();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
}

HelpWindowViewer::~HelpWindowViewer()
{
    // A window with an owner goes with it; one without is this viewer's.
    if (m_window && !m_window->parentWidget())
        delete m_window.data();
}

void HelpWindowViewer::showTopic(const std::shared_ptr<const ChmFile>& file, const QString& topic)
{
    QWidget* owner = QApplication::activeModalWidget();
    if (owner && owner->window() == m_window)
        owner = nullptr;
    if (!m_window) {
        m_window = new HelpWindow(owner);
        // The first showing lies over the window that asked (the active one, or else the first
        // window shown), a little down and to the right.
        const QWidget* asking = owner ? owner : QApplication::activeWindow();
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (!asking && w != m_window && w->isVisible() && !w->parentWidget())
                asking = w;
        if (asking)
            m_window->move(asking->frameGeometry().topLeft() + QPoint(60, 60));
    } else if (owner && m_window->parentWidget() != owner) {
        // A window outside the modal one would not take input; it moves under it.
        m_window->setParent(owner, m_window->windowFlags() | Qt::Window);
    }
    m_window->showTopic(file, topic);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
