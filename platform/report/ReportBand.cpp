/*
 * Creates a band as a QObject child of its report and lists its direct child controls.
 */
#include "platform/report/ReportBand.h"

#include "platform/report/Report.h"
#include "platform/report/ReportControl.h"

ReportBand::ReportBand(Type type, Report* report) : QObject(report), m_type(type) {}

QList<ReportControl*> ReportBand::controls() const
{
    return findChildren<ReportControl*>(QString(), Qt::FindDirectChildrenOnly);
}
