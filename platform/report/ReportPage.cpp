/*
 * Queries a laid-out page's drawing commands, each by one linear scan that keeps drawing order:
 * byName gathers what one control or band drew, and texts gathers the strings of Text and RichText
 * commands.
 */
#include "platform/report/ReportPage.h"

#include <QStringList>

QList<ReportCommand> ReportPage::byName(const QString& name) const
{
    QList<ReportCommand> out;
    for (const ReportCommand& c : commands) {
        if (c.name == name)
            out.append(c);
    }
    return out;
}

QStringList ReportPage::texts() const
{
    QStringList out;
    for (const ReportCommand& c : commands) {
        if (c.kind == ReportCommand::Kind::Text || c.kind == ReportCommand::Kind::RichText)
            out.append(c.text);
    }
    return out;
}
