#pragma once

#include "platform/os/HelpRouter.h"

#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>
#include <memory>

class QAction;
class QToolBar;

// A text browser over one compiled help file: topics, pictures and style sheets are read from
// it under URLs "help:/PATH". A link to anything else (http, mailto) goes to the desktop.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;

    static QUrl topicUrl(const QString& path);
    const std::shared_ptr<const ChmFile>& file() const { return m_file; }
    // Reads from file from now on; the history of the previous file is cleared.
    void setFile(const std::shared_ptr<const ChmFile>& file);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    std::shared_ptr<const ChmFile> m_file;
};

// The help window: a topic with working links and pictures, Back, Forward and Contents (the
// file's default topic), and the topic's title as its caption. F1 in it asks for nothing.
class HelpWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    HelpBrowser* browser() const { return m_browser; }
    QAction* backAction() const { return m_back; }
    QAction* forwardAction() const { return m_forward; }
    QAction* contentsAction() const { return m_contents; }

    // Shows topic of file ("/overview.html", possibly with "#anchor").
    void showTopic(const std::shared_ptr<const ChmFile>& file, const QString& topic);

private:
    void updateTitle();

    HelpBrowser* m_browser;
    QToolBar* m_toolBar;
    QAction* m_back;
    QAction* m_forward;
    QAction* m_contents;
};

// Shows help in one help window, made on the first request and brought to the front by every
// request after it. A modal window that is open owns the help window, so that its links and
// buttons can be used while the modal window waits.
class HelpWindowViewer : public HelpViewer
{
public:
    ~HelpWindowViewer() override;
    void showTopic(const std::shared_ptr<const ChmFile>& file, const QString& topic) override;
    // The window, or nullptr before the first request (or after its owner has gone).
    HelpWindow* window() const { return m_window.data(); }

private:
    QPointer<HelpWindow> m_window;
};
