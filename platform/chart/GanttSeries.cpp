/*
 * Keeps the Gantt series' bars sorted by start as add() inserts each one, and updates the cached x
 * and y extents and the longest forward and backward bar lengths as it goes, so extent queries and
 * candidatesIn need no walk over the points. candidatesIn relies on that order and those lengths
 * to narrow a range query to one binary-searched slice. Each change to the points bumps the
 * revision, and every change ends in notify(), which calls the owner's callback when one is set.
 */
#include "platform/chart/GanttSeries.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <cmath>

QColor fromColorRef(quint32 colorRef)
{
    // Red is the low byte: 0x000000FF gives pure red and 0x00FF0000 pure blue; the top byte is
    // ignored.
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

void GanttSeries::setMarksVisible(bool on)
{
    m_marksVisible = on;
    notify();
}

void GanttSeries::setTransparency(int percent)
{
    // Notifies even when the stored value does not change; 150 is stored as 100 and -5 as 0.
    m_transparency = std::clamp(percent, 0, 100);
    notify();
}

void GanttSeries::setBarHalfHeight(int pixels)
{
    m_barHalfHeight = std::max(0, pixels);
    notify();
}

void GanttSeries::clear()
{
    m_points.clear();
    m_minX = m_maxX = m_minY = m_maxY = 0;
    // The bar length maxima must go back to 0 as well, or candidatesIn would keep widening its
    // search for bars that are gone.
    m_maxForward = m_maxBackward = 0;
    ++m_revision;
    notify();
}

int GanttSeries::add(double start, double end, double y, const QString& label, quint32 color)
{
    // A value that is not a number would break the order by start and every extent.
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(y))
        throw Exception(QStringLiteral("Bar values must be finite numbers"));
    // upper_bound puts the new point after every point with an equal start, so bars with the same
    // start keep the order they were added in.
    const auto at = std::upper_bound(m_points.cbegin(), m_points.cend(), start,
                                     [](double s, const Point& p) { return s < p.start; });
    const int index = int(at - m_points.cbegin());
    // Taken before the insert, because afterwards the list is never empty; the first point sets
    // the extents instead of widening the zero defaults.
    const bool first = m_points.isEmpty();
    m_points.insert(index, Point{start, end, y, label, color});
    ++m_revision;

    const double lo = std::fmin(start, end), hi = std::fmax(start, end);
    if (first) {
        m_minX = lo;
        m_maxX = hi;
        m_minY = m_maxY = y;
    } else {
        m_minX = std::fmin(m_minX, lo);
        m_maxX = std::fmax(m_maxX, hi);
        m_minY = std::fmin(m_minY, y);
        m_maxY = std::fmax(m_maxY, y);
    }
    // A backward bar gives a negative end - start and cannot raise m_maxForward; it can only raise
    // m_maxBackward.
    if (end - start > m_maxForward)
        m_maxForward = end - start;
    if (start - end > m_maxBackward)
        m_maxBackward = start - end;
    notify();
    return index;
}

std::pair<int, int> GanttSeries::candidatesIn(double lo, double hi) const
{
    // A bar reaches into lo..hi only if its start lies within lo - longest forward bar ..
    // hi + longest backward bar; the points are sorted by start, so that is one slice.
    const double from = lo - m_maxForward;
    // With a longest forward bar of 10 and lo at 15, from is 5, so a bar from 10 to 20, which
    // reaches 15, is still in the slice.
    const double to = hi + m_maxBackward;
    const auto first = std::lower_bound(m_points.cbegin(), m_points.cend(), from,
                                        [](const Point& p, double v) { return p.start < v; });
    const auto last =
        std::upper_bound(first, m_points.cend(), to, [](double v, const Point& p) { return v < p.start; });
    return {int(first - m_points.cbegin()), int(last - m_points.cbegin())};
}

bool GanttSeries::xExtent(double& lo, double& hi) const
{
    if (m_points.isEmpty())
        return false;
    lo = m_minX;
    hi = m_maxX;
    return true;
}

bool GanttSeries::yExtent(double& lo, double& hi) const
{
    if (m_points.isEmpty())
        return false;
    lo = m_minY;
    hi = m_maxY;
    return true;
}

void GanttSeries::notify()
{
    if (m_changed)
        m_changed();
}
