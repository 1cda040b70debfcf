#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct chmFile;

// How the help file is written: WinHelp (the design value) or compiled HTML help.
enum class HelpType
{
    WinHelp,
    HtmlHelp
};

// A compiled HTML help file (.chm) open for reading. Paths inside it begin with '/'
// ("/overview.html", "/images/logo.png").
class ChmFile
{
public:
    // Opens the file; nullptr when it cannot be opened or is no compiled help file.
    static std::shared_ptr<const ChmFile> open(const QString& fileName);
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    const QString& fileName() const { return m_fileName; }
    bool contains(const QString& path) const;
    // The bytes of the object at path; nothing when there is no such object or it cannot be read.
    std::optional<QByteArray> read(const QString& path) const;

    // The file's context map: context number -> topic path with any "#anchor", as its alias
    // and map tables (#IVB with #STRINGS) give it. A topic the map names by a path that is not
    // in the file is left out.
    const QMap<int, QString>& contextMap() const { return m_contexts; }
    // The topic the map gives the number; empty when it gives none.
    QString topicOf(int context) const { return m_contexts.value(context); }
    // The default topic and title the file's system data names; empty when it names none.
    const QString& defaultTopic() const { return m_defaultTopic; }
    const QString& title() const { return m_title; }

    // The path inside the file that a path of the map names, or empty. The map may hold paths
    // relative to the project (Microsoft's compiler) or the absolute path of each topic file on
    // the machine that compiled it (chmcmd): the longest tail that names an object wins.
    QString resolveMapPath(const QString& mapped) const;

private:
    ChmFile(chmFile* handle, const QString& fileName);
    void readSystem();
    void readContextMap();

    chmFile* m_handle;
    QString m_fileName;
    QString m_defaultTopic;
    QString m_title;
    QMap<int, QString> m_contexts;
};

// Shows help topics; the help window of the user interface is one. The router finds the topic,
// the viewer shows it.
class HelpViewer
{
public:
    virtual ~HelpViewer();
    // Shows topic (a path inside file, possibly with "#anchor") and brings it to the front.
    virtual void showTopic(const std::shared_ptr<const ChmFile>& file, const QString& topic) = 0;
};

// The viewer in force (not owned); nullptr until one is installed.
HelpViewer* helpViewer();
void setHelpViewer(HelpViewer* viewer);

// Serves help requests by context number from one compiled HTML help file, through the help
// viewer in force.
class HelpRouter
{
public:
    const QString& helpFile() const { return m_helpFile; }
    void setHelpFile(const QString& fileName) { m_helpFile = fileName; }
    HelpType helpType() const { return m_helpType; }
    void setHelpType(HelpType type) { m_helpType = type; }
    // The popup-topics file and whether context numbers are checked: kept, not used.
    const QString& cshelpFile() const { return m_cshelpFile; }
    void setCshelpFile(const QString& fileName) { m_cshelpFile = fileName; }
    bool validateId() const { return m_validateId; }
    void setValidateId(bool validate) { m_validateId = validate; }

    // Shows the topic the help file maps context to. Throws Exception naming the file and the
    // number when the file is missing or unreadable, maps no topic to the number, or no
    // viewer is installed; nothing is shown then.
    void showHelp(int context) const;

private:
    QString m_helpFile;
    HelpType m_helpType = HelpType::WinHelp;
    QString m_cshelpFile;
    bool m_validateId = false;
};
