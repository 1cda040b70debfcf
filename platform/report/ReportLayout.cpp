/*
 * Lays a report out into pages of absolutely placed commands. run fires the report's beforePrint,
 * resets sum expressions, walks the data set's rows printing detail bands, then prints summary
 * bands and finishes the last page. Each band goes through print: its beforePrint, render
 * (controls to commands, with stretching controls pushing those below) and place, which commits it
 * where it fits, moves it to a new column or page, or splits it. m_y is the cursor in mm from the
 * paper top; startPage and finishPage bracket each page with title, column headers, footers and
 * page controls.
 */
#include "platform/report/ReportLayout.h"

#include "platform/report/Report.h"
#include "platform/report/ReportMetrics.h"
#include "platform/report/ReportProgress.h"
#include "platform/report/ReportTextControls.h"
#include "platform/table/Table.h"

#include <algorithm>

namespace {

// Tolerance in mm for comparing positions, so rounding does not push a band that exactly fits onto
// the next page.
constexpr double eps = 1e-6;

// Keeps the data set's current row across a layout that walks every row: bound controls are not
// told of the walk, and the row that was current is current again afterwards (or the first row,
// when a handler removed or filtered it out). The index a handler set stays.
class RowKeeper
{
public:
    explicit RowKeeper(Table* table) : m_table(table && table->active() ? table : nullptr)
    {
        if (!m_table)
            return;
        m_table->disableControls();
        if (!m_table->isEmpty())
            m_bookmark = m_table->bookmark();
    }
    ~RowKeeper()
    {
        if (!m_table)
            return;
        try {
            // m_bookmark stays 0 when the table was empty at the start, and then no row is
            // restored.
            if (m_table->active() && m_bookmark != 0) {
                if (m_table->bookmarkValid(m_bookmark))
                    m_table->gotoBookmark(m_bookmark);
                else
                    m_table->first();
            }
        } catch (const std::exception&) {
            // The destructor lets no exception out, since it also runs while a layout throws; on
            // failure it falls back to the first row.
            if (m_table->active())
                m_table->first(); // the row is filtered out: the first row stands instead
        }
        m_table->enableControls();
    }
    RowKeeper(const RowKeeper&) = delete;
    RowKeeper& operator=(const RowKeeper&) = delete;

private:
    Table* m_table;
    Bookmark m_bookmark = 0;
};

// Every summing ReportExpr anywhere under the report, not only direct children; run resets them
// and each printed row adds to them.
QList<ReportExpr*> sums(const Report& report)
{
    QList<ReportExpr*> out;
    for (ReportExpr* e : report.findChildren<ReportExpr*>()) {
        if (e->isSum())
            out.append(e);
    }
    return out;
}

// True only when the boxes share more than eps of horizontal extent; boxes that merely touch at an
// edge do not overlap.
bool overlapsHorizontally(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() - eps && b.left() < a.right() - eps;
}

QRectF bounds(const QList<ReportCommand>& commands)
{
    QRectF r;
    for (const ReportCommand& c : commands)
        r = r.isNull() ? c.rect : r.united(c.rect);
    return r;
}

double sumOfHeights(const QList<ReportBand*>& bands)
{
    double h = 0;
    for (const ReportBand* b : bands)
        h += b->height();
    return h;
}

} // namespace

ReportLayout::ReportLayout(Report& report, ReportProgress* progress) : m_report(report), m_progress(progress)
{
}

std::optional<QList<ReportPage>> ReportLayout::run()
{
    bool printReport = true;
    emit m_report.beforePrint(&m_report, printReport);
    if (!printReport)
        return std::nullopt;
    for (ReportExpr* e : sums(m_report))
        e->reset();

    Table* table = m_report.dataSet();
    // rows is false with no table, a closed one or an empty one; without printIfEmpty such a
    // report yields an empty page list, not nullopt.
    const bool rows = table && table->active() && !table->isEmpty();
    if (!rows && !m_report.printIfEmpty())
        return QList<ReportPage>();

    // Declared before any row moves, so the current row is restored whether run returns or throws.
    RowKeeper keeper(table);
    startPage();
    const QList<ReportBand*> details = m_report.bands(ReportBand::Type::Detail);
    auto printRow = [&] {
        bool printed = false;
        for (ReportBand* band : details)
            printed = print(band) || printed;
        if (printed) {
            for (ReportExpr* e : sums(m_report))
                e->accumulate(m_report);
        }
    };
    if (!table) {
        // Without a data set the detail bands print once; a data set with no rows prints none.
        printRow();
    } else if (rows) {
        for (table->first(); !table->eof(); table->next())
            printRow();
    }
    m_column = 0;
    // Summary bands leave the columns: they start at column 0 below the lowest detail column, e.g.
    // with columns ending at 120 and 95 mm, at 120.
    m_y = std::max(m_y, m_lowest);
    for (ReportBand* band : m_report.bands(ReportBand::Type::Summary))
        print(band);
    finishPage();
    return m_pages;
}

double ReportLayout::bandWidth(const ReportBand* band) const
{
    return detailArea(band) ? m_report.page().columnWidth() : m_report.page().bandWidth();
}

double ReportLayout::bodyBottom() const
{
    const ReportPageSetup& page = m_report.page();
    // The lowest y a body band may reach, e.g. 297 mm paper, 10 mm bottom margin and 15 mm of
    // footers give 272 mm.
    return page.paperSizeMm().height() - page.bottomMargin -
           sumOfHeights(m_report.bands(ReportBand::Type::PageFooter));
}

ReportRenderContext ReportLayout::context(const ReportBand* band) const
{
    ReportRenderContext c;
    c.report = &m_report;
    // startPage appends a page before any band prints, so the count is the number of the page
    // being filled.
    c.pageNumber = int(m_pages.size());
    c.bandWidth = band ? bandWidth(band) : m_report.page().paperSizeMm().width();
    c.font = band && band->font() ? *band->font() : m_report.font();
    return c;
}

bool ReportLayout::fire(ReportBand* band)
{
    bool printBand = true;
    emit band->beforePrint(band, printBand);
    return printBand;
}

ReportLayout::Content ReportLayout::render(ReportBand* band) const
{
    Content content;
    content.band = band;
    const ReportRenderContext ctx = context(band);
    for (ReportControl* control : band->controls()) {
        if (!control->isVisible())
            continue;
        Item item;
        item.control = control;
        item.commands = control->render(ctx);
        if (item.commands.isEmpty())
            continue;
        const QRectF r = bounds(item.commands);
        item.top = r.top();
        item.height = r.height();
        for (ReportCommand& c : item.commands) {
            // Commands are kept relative to the item's top, so the item moves by changing top
            // alone.
            c.rect.translate(0, -item.top);
            c.line.translate(0, -item.top);
        }
        // Only a control that rendered to a single rich-text command may be cut between pages.
        item.splittable = item.commands.size() == 1 && item.commands[0].kind == ReportCommand::Kind::RichText;
        content.items.append(item);
    }

    // A stretching control pushes down what lies below it by what it and the controls above it
    // grew; the band grows by the most any control was pushed and grew.
    std::stable_sort(content.items.begin(), content.items.end(), [](const Item& a, const Item& b) {
        return a.control->geometry().top() < b.control->geometry().top();
    });
    QList<double> pushed(content.items.size(), 0.0);
    double grown = 0;
    for (qsizetype i = 0; i < content.items.size(); ++i) {
        Item& item = content.items[i];
        const QRectF nominal = item.control->geometry();
        for (qsizetype j = 0; j < i; ++j) {
            const Item& above = content.items[j];
            const QRectF aboveNominal = above.control->geometry();
            const double growth = above.height - aboveNominal.height();
            // An item is pushed by a stretching item that grew, ends above its nominal top and
            // overlaps it horizontally; pushes chain, e.g. A grows 5 mm pushing B, B grows 3 mm,
            // so C below B moves 8 mm.
            if (above.control->stretches() && growth > eps && aboveNominal.bottom() <= nominal.top() + eps &&
                overlapsHorizontally(bounds(above.commands), bounds(item.commands)))
                pushed[i] = std::max(pushed[i], pushed[j] + growth);
        }
        item.top += pushed[i];
        if (item.control->stretches())
            grown = std::max(grown, pushed[i] + item.height - nominal.height());
    }
    content.height = band->height() + grown;
    return content;
}

bool ReportLayout::print(ReportBand* band)
{
    // A refused band commits nothing and returns false, which keeps a row whose bands all refused
    // out of the sums.
    if (!fire(band))
        return false;
    place(render(band));
    return true;
}

void ReportLayout::place(Content content)
{
    const ReportBand* band = content.band;
    const double fits = bodyBottom() - m_y;
    if (content.height <= fits + eps) {
        commit(content, 0, m_y);
        return;
    }
    // Body height of a new page below the column headers; the title is not counted.
    const double freshRoom = bodyBottom() - (m_report.page().topMargin +
                                             sumOfHeights(m_report.bands(ReportBand::Type::ColumnHeader)));
    const bool atTop = m_y <= m_columnTop + eps;
    // Moving whole is tried only below the column's top; a band at the top that does not fit goes
    // on to splitting.
    if (content.height <= freshRoom + eps && !atTop) {
        // It fits on an empty page (or column): it moves there whole, printed for that page.
        breakColumnOrPage(band);
        // Rendered again so page-dependent controls see the new page number.
        place(render(content.band));
        return;
    }
    // Taller than a page: it starts here and continues over the next pages.
    Content head;
    while (true) {
        const double room = bodyBottom() - m_y;
        if (content.height <= room + eps) {
            commit(content, 0, m_y);
            return;
        }
        const bool fresh = m_y <= m_columnTop + eps;
        // Off the top, split may refuse and the band waits for the next column or page; at the top
        // the cut is forced.
        if (split(content, room, fresh, head)) {
            commit(head, 0, m_y);
        } else if (fresh) {
            commit(content, 0, m_y); // not even a line fits on an empty page: it prints as it is
            return;
        }
        breakColumnOrPage(band);
    }
}

// Cuts content at height at: head receives what lies above, content becomes the rest. Unless
// force, the cut moves up past each unsplittable item it would cross, repeating until none
// crosses, e.g. a cut at 50 through an item from 40 to 60 moves to 40. Returns false when the cut
// reaches the top or head would be empty.
bool ReportLayout::split(Content& content, double at, bool force, Content& head)
{
    double cut = at;
    for (bool moved = !force; moved;) {
        moved = false;
        for (const Item& it : content.items) {
            if (!it.splittable && it.top < cut - eps && it.top + it.height > cut + eps) {
                cut = it.top;
                moved = true;
            }
        }
    }
    if (cut <= eps)
        return false;

    // head keeps the top frame side if content had it and rest the bottom side, so no frame line
    // is drawn across the cut.
    head = Content{content.band, cut, {}, content.first, false};
    Content rest{content.band, 0, {}, false, content.last};
    QList<Item> tails;
    double gap = 0; // room a cut document leaves unused above the cut
    for (const Item& it : std::as_const(content.items)) {
        if (it.top + it.height <= cut + eps || (!it.splittable && it.top < cut - eps)) {
            head.items.append(it); // above the cut (or, when forced, too tall for any page)
            continue;
        }
        if (it.top >= cut - eps) {
            Item moved = it;
            moved.top -= cut;
            rest.items.append(moved);
            continue;
        }
        const ReportCommand& doc = it.commands[0];
        const ReportRichText& text = *doc.richText;
        const double room = cut - it.top;
        // The document is cut below its last line that fits; when every line left fits, at the cut.
        double used = 0;
        double next = 0;
        for (const ReportRichText::Line& line : text.lines) {
            const double bottom = line.bottom - doc.docTop;
            // Lines ending at or above docTop were printed on an earlier page.
            if (bottom <= eps)
                continue;
            if (bottom > room + eps) {
                next = bottom;
                break;
            }
            used = bottom;
        }
        // No line crosses the room, so the head takes all of it; e.g. room 30 mm with lines ending
        // at 10, 20 and 35 gives used 20, next 35.
        if (next <= eps)
            used = room;
        else if (used <= eps && force)
            used = next; // a line taller than a page goes anyway
        if (used > eps) {
            Item part = it;
            part.height = used;
            part.commands[0].rect.setHeight(used);
            part.commands[0].text = text.text(doc.docTop, doc.docTop + used);
            head.items.append(part);
        }
        Item tail = it;
        tail.top = 0;
        tail.height = it.height - used;
        tail.commands[0].docTop = doc.docTop + used;
        tail.commands[0].rect.setHeight(tail.height);
        tail.commands[0].text = text.text(tail.commands[0].docTop, tail.commands[0].docTop + tail.height);
        tails.append(tail);
        // The document's tail starts at 0 but is taller than the part that lay below the cut by
        // room − used; items below the cut shift down by the largest such gap to stay below it.
        gap = std::max(gap, room - used);
    }
    if (head.items.isEmpty())
        return false;
    for (Item& it : rest.items)
        it.top += gap;
    rest.items = tails + rest.items;
    rest.height = content.height - cut + gap;
    content = rest;
    return true;
}

void ReportLayout::commit(const Content& content, double x, double y)
{
    const ReportPageSetup& page = m_report.page();
    const ReportBand* band = content.band;
    // Detail bands move right one column width plus spacing per column, e.g. column 2 with 60 mm
    // columns and 5 mm spacing starts 130 mm right of the left margin.
    const double left =
        page.leftMargin + x + (detailArea(band) ? m_column * (page.columnWidth() + page.columnSpace) : 0);
    for (const Item& item : content.items) {
        for (const ReportCommand& c : item.commands)
            commitCommand(c, left, y + item.top, item.control);
    }

    const ReportFrame& frame = band->frame();
    const QRectF box(left, y, bandWidth(band), content.height);
    ReportCommand line;
    line.kind = ReportCommand::Kind::Line;
    line.name = band->objectName();
    line.color = frame.color;
    line.penWidth = frame.width * ReportMetrics::pixelMm;
    line.penStyle = frame.style;
    const auto side = [&](bool on, QPointF a, QPointF b) {
        if (!on)
            return;
        line.line = QLineF(a, b);
        line.rect = QRectF(a, b).normalized();
        m_pages.last().commands.append(line);
    };
    // Top and bottom sides draw only on a band's first and last piece; left and right sides draw
    // on every piece.
    side(frame.top && content.first, box.topLeft(), box.topRight());
    side(frame.bottom && content.last, box.bottomLeft(), box.bottomRight());
    side(frame.left, box.topLeft(), box.bottomLeft());
    side(frame.right, box.topRight(), box.bottomRight());

    // m_lowest tracks the lowest detail bottom over all columns of the page, for the summary's
    // start.
    m_y = y + content.height;
    if (detailArea(band))
        m_lowest = std::max(m_lowest, m_y);
}

void ReportLayout::commitCommand(ReportCommand c, double x, double y, ReportControl* control)
{
    c.rect.translate(x, y);
    c.line.translate(x, y);
    m_pages.last().commands.append(c);
    // placed receives the page-absolute rectangle; ReportChart emits printing from it.
    control->placed(c, m_pages.last().paperSize);
}

void ReportLayout::startPage()
{
    ReportPage page;
    // The page is appended before title and headers print, so they and context() see its number.
    page.number = int(m_pages.size()) + 1;
    page.paperSize = m_report.page().paperSizeMm();
    m_pages.append(page);
    if (m_progress)
        m_progress->step(QStringLiteral("Page %1").arg(page.number));
    m_y = m_report.page().topMargin;
    m_columnTop = m_y; // title and headers that do not fit are cut, never moved to a next page
    m_column = 0;
    if (page.number == 1) {
        for (ReportBand* band : m_report.bands(ReportBand::Type::Title))
            print(band);
    }
    for (ReportBand* band : m_report.bands(ReportBand::Type::ColumnHeader))
        print(band);
    // Columns restart below the headers, and m_lowest starts there too.
    m_columnTop = m_y;
    m_lowest = m_y;
}

void ReportLayout::finishPage()
{
    // Footers go at bodyBottom whatever the cursor, stacked in creation order; a refusing handler
    // skips one, but none is split or moved.
    m_y = bodyBottom();
    for (ReportBand* band : m_report.bands(ReportBand::Type::PageFooter)) {
        if (fire(band))
            commit(render(band), 0, m_y);
    }
    const ReportRenderContext ctx = context(nullptr);
    // Page controls are committed after the bands, from the paper's top left.
    for (ReportControl* control : m_report.pageControls()) {
        if (!control->isVisible())
            continue;
        for (const ReportCommand& c : control->render(ctx))
            commitCommand(c, 0, 0, control);
    }
}

void ReportLayout::breakColumnOrPage(const ReportBand* band)
{
    // A detail band moves to the next column at the column top while one remains, with fewer than
    // 1 columns counted as 1; otherwise the page ends and a new one starts.
    if (detailArea(band) && m_column + 1 < std::max(1, m_report.page().columns)) {
        ++m_column;
        m_y = m_columnTop;
        return;
    }
    finishPage();
    startPage();
}
