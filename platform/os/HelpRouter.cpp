/*
 * Reads compiled HTML help files through chm_lib and routes help requests by context number to a
 * process-wide viewer. ChmFile::open wraps the library handle. It then reads the #SYSTEM records
 * (default topic and title) and the #IVB and #STRINGS tables into a map from context number to
 * topic path, and resolveMapPath checks each path against the file's objects. HelpRouter::showHelp
 * opens the configured file on every call, looks the number up, and passes the shared file and the
 * topic to the viewer installed with setHelpViewer; each step that fails throws an Exception
 * instead.
 */
#include "HelpRouter.h"

#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <chm_lib.h>

namespace {

// Not owned; it is set and read only through setHelpViewer and helpViewer, and showHelp throws
// while it is null.
HelpViewer* g_viewer = nullptr;

// No object of a help file is larger than this; a bigger length is damage.
constexpr quint64 kMaxObjectSize = 64 * 1024 * 1024;

// Records of #SYSTEM: a 32-bit version, then records of a 16-bit code, a 16-bit length and
// that many bytes.
constexpr quint16 kSystemDefaultTopic = 2;
constexpr quint16 kSystemTitle = 3;

// Neither le32 nor le16 checks bounds: callers must first make sure that at + 4 bytes (at + 2 for
// le16) lie inside bytes.
quint32 le32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// The NUL-terminated text at offset of bytes (to the end when no NUL follows).
QString textAt(const QByteArray& bytes, qsizetype offset)
{
    // An offset out of range, as a damaged #IVB entry may give, yields empty text, which the
    // callers treat as no topic.
    if (offset < 0 || offset >= bytes.size())
        return {};
    const qsizetype end = bytes.indexOf('\0', offset);
    // Without a NUL the mid length is -1, which takes everything to the end.
    return QString::fromUtf8(bytes.mid(offset, end < 0 ? -1 : end - offset));
}

} // namespace

std::shared_ptr<const ChmFile> ChmFile::open(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    // The library receives the file name in the local 8-bit encoding.
    chmFile* handle = chm_open(QFile::encodeName(fileName).constData());
    if (!handle)
        return nullptr;
    // The constructor is private, so make_shared cannot be used; the destructor closes the handle
    // when the last owner releases the file.
    std::shared_ptr<ChmFile> file(new ChmFile(handle, fileName));
    // Both readers rely on read and contains, so they can run only after the handle is set.
    file->readSystem();
    file->readContextMap();
    return file;
}

ChmFile::ChmFile(chmFile* handle, const QString& fileName) : m_handle(handle), m_fileName(fileName) {}

ChmFile::~ChmFile()
{
    chm_close(m_handle);
}

bool ChmFile::contains(const QString& path) const
{
    chmUnitInfo info;
    return chm_resolve_object(m_handle, path.toUtf8().constData(), &info) == CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> ChmFile::read(const QString& path) const
{
    chmUnitInfo info;
    if (chm_resolve_object(m_handle, path.toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // Lengths above kMaxObjectSize are refused before allocating, so a damaged header cannot ask
    // for a huge buffer.
    if (info.length > kMaxObjectSize)
        return std::nullopt;
    QByteArray bytes(qsizetype(info.length), Qt::Uninitialized);
    // An empty object is returned at once, without calling chm_retrieve_object.
    if (info.length == 0)
        return bytes;
    const LONGINT64 got = chm_retrieve_object(m_handle, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                              LONGINT64(info.length));
    // A short read counts as a failure, so no partial object is returned.
    if (got != LONGINT64(info.length))
        return std::nullopt;
    return bytes;
}

void ChmFile::readSystem()
{
    // A file without #SYSTEM reads as empty, so the loop does not run and the default topic and
    // title stay empty.
    const QByteArray system = read(QStringLiteral("/#SYSTEM")).value_or(QByteArray());
    // The first four bytes are the version, and each record needs its four-byte header to fit
    // before it is read.
    for (qsizetype at = 4; at + 4 <= system.size();) {
        const quint16 code = le16(system, at);
        const quint16 length = le16(system, at + 2);
        at += 4;
        // A record whose length runs past the end stops the scan, and the records already read
        // stay.
        if (at + length > system.size())
            break;
        const QByteArray data = system.mid(at, length);
        // The default topic is resolved in the same way as map paths; a later record with the same
        // code overwrites an earlier one.
        if (code == kSystemDefaultTopic)
            m_defaultTopic = resolveMapPath(textAt(data, 0));
        else if (code == kSystemTitle)
            m_title = textAt(data, 0);
        at += length;
    }
}

void ChmFile::readContextMap()
{
    // #IVB: the byte length of the pairs that follow, then pairs of the context number and the
    // offset of its topic's path in #STRINGS; both 32-bit little-endian.
    const QByteArray ivb = read(QStringLiteral("/#IVB")).value_or(QByteArray());
    const QByteArray strings = read(QStringLiteral("/#STRINGS")).value_or(QByteArray());
    // With fewer than four bytes there is no length header, and the map stays empty.
    if (ivb.size() < 4)
        return;
    // The declared length is capped at the real size: a declared 100 bytes in a 52-byte #IVB reads
    // 6 pairs (4 + 48 bytes).
    const qsizetype end = std::min<qsizetype>(ivb.size(), 4 + qsizetype(le32(ivb, 0)));
    for (qsizetype at = 4; at + 8 <= end; at += 8) {
        const int context = int(le32(ivb, at));
        const QString topic = resolveMapPath(textAt(strings, qsizetype(le32(ivb, at + 4))));
        // The first entry for a number wins, and entries whose path resolves to nothing are
        // skipped.
        if (!topic.isEmpty() && !m_contexts.contains(context))
            m_contexts.insert(context, topic);
    }
}

QString ChmFile::resolveMapPath(const QString& mapped) const
{
    QString path = mapped;
    // Backslashes become slashes so that Windows paths split into their parts.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString anchor;
    // The anchor is set aside so that only the file part is looked up, and it is added back to the
    // result.
    if (const qsizetype hash = path.indexOf(QLatin1Char('#')); hash >= 0) {
        anchor = path.mid(hash);
        path.truncate(hash);
    }
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Empty and "." parts are dropped, while ".." parts stay.
    parts.removeAll(QStringLiteral("."));
    // Tries ever shorter tails: for "C:/proj/html/a.htm" it tests "/C:/proj/html/a.htm", then
    // "/proj/html/a.htm", "/html/a.htm" and "/a.htm", and returns the first one the file contains.
    while (!parts.isEmpty()) {
        const QString candidate = QLatin1Char('/') + parts.join(QLatin1Char('/'));
        if (contains(candidate))
            return candidate + anchor;
        parts.removeFirst();
    }
    return {};
}

HelpViewer::~HelpViewer() = default;

HelpViewer* helpViewer()
{
    return g_viewer;
}

void setHelpViewer(HelpViewer* viewer)
{
    g_viewer = viewer;
}

void HelpRouter::showHelp(int context) const
{
    // The help type does not matter: the file is read as it is.
    const QString shown = QDir::toNativeSeparators(m_helpFile);
    // Existence is checked before opening, so a missing file gets its own message, separate from a
    // file that exists but is not compiled help.
    if (m_helpFile.isEmpty() || !QFileInfo(m_helpFile).isFile())
        throw Exception(QStringLiteral("Help topic %1 cannot be shown: the help file '%2' was not found.")
                            .arg(context)
                            .arg(shown));
    const std::shared_ptr<const ChmFile> file = ChmFile::open(m_helpFile);
    if (!file)
        throw Exception(
            QStringLiteral("Help topic %1 cannot be shown: the help file '%2' cannot be read as compiled HTML help.")
                .arg(context)
                .arg(shown));
    // The context map was built when the file was opened, so this lookup reads nothing more from
    // the file.
    const QString topic = file->topicOf(context);
    if (topic.isEmpty())
        throw Exception(QStringLiteral("Help topic %1 cannot be shown: the help file '%2' has no topic for that number.")
                            .arg(context)
                            .arg(shown));
    // The viewer is checked last, so file and topic errors are reported even when no viewer is
    // installed.
    if (!g_viewer)
        throw Exception(QStringLiteral("Help topic %1 of the help file '%2' cannot be shown: there is no help window.")
                            .arg(context)
                            .arg(shown));
    // The viewer receives shared ownership of the file, so it can keep reading objects after
    // showHelp returns.
    g_viewer->showTopic(file, topic);
}
