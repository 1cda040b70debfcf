// The scheduling window's document panel: the current event's rich-text document, its
// formatting toolbar and the font dialog.

#include "Schemal.h"

#include "storage/ProjectTable.h"

#include "platform/core/Exception.h"
#include "platform/table/DataSource.h"
#include "platform/table/Table.h"
#include "platform/ui/DbRichEdit.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed height of the toolbar row, which holds the 16-pixel icon buttons and the 22-pixel-high
// hide button.
constexpr int kToolBarHeight = 29;
constexpr int kDividerWidth = 8;
// Line width of the raised frame around the panel. The layout's zero margins put the toolbar and
// editor right against this bevel.
constexpr int kBevelWidth = 3;

enum class Glyph
{
    Bold,
    Italic,
    Underline,
    Font,
    AlignLeft,
    AlignCenter,
    AlignRight,
    Bullets,
    Pdf,
    Print,
};

// The letter is centred in the top 15 rows of the 16-pixel icon. The Underline and Font cases then
// paint their bars over the lower rows.
void drawLetter(QPainter& p, const QString& letter, bool bold, bool italic)
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(14);
    f.setBold(bold);
    f.setItalic(italic);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, letter);
}

// Four lines of text, aligned as the glyph says; 0 left, 1 centre, 2 right.
void drawLines(QPainter& p, int alignment)
{
    const int widths[] = {14, 9, 14, 9};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        // The bar rows sit at y 2, 6, 10 and 14. For a 9-pixel bar, left gives x 1, centre gives
        // (16 - 9) / 2 = 3, and right gives 15 - 9 = 6.
        const int x = alignment == 0 ? 1 : alignment == 1 ? (16 - w) / 2 : 15 - w;
        p.fillRect(x, 2 + i * 4, w, 2, Qt::black);
    }
}

// Each glyph is painted black and antialiased on a transparent 16×16 pixmap, which becomes the
// icon.
QIcon drawIcon(Glyph glyph)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    switch (glyph) {
    case Glyph::Bold:
        drawLetter(p, QStringLiteral("B"), true, false);
        break;
    case Glyph::Italic:
        drawLetter(p, QStringLiteral("I"), false, true);
        break;
    case Glyph::Underline:
        drawLetter(p, QStringLiteral("U"), false, false);
        p.fillRect(3, 14, 10, 1, Qt::black);
        break;
    case Glyph::Font:
        drawLetter(p, QStringLiteral("A"), true, false);
        p.fillRect(2, 13, 12, 3, QColor(0xC0, 0x00, 0x00));
        break;
    case Glyph::AlignLeft:
        drawLines(p, 0);
        break;
    case Glyph::AlignCenter:
        drawLines(p, 1);
        break;
    case Glyph::AlignRight:
        drawLines(p, 2);
        break;
    case Glyph::Bullets:
        for (int i = 0; i < 3; ++i) {
            p.setBrush(Qt::black);
            // The dots are centred at y 3.5, 8.5 and 13.5, each beside a 2-pixel bar starting at y
            // 3, 8 and 13.
            p.drawEllipse(QPointF(2.5, 3.5 + i * 5), 1.5, 1.5);
            p.fillRect(6, 3 + i * 5, 9, 2, Qt::black);
        }
        break;
    case Glyph::Pdf: {
        // A page with a folded corner and a red band.
        QPainterPath page;
        // The half-pixel coordinates put the 1-pixel outline on pixel centres, so antialiasing
        // keeps it sharp.
        page.moveTo(3, 0.5);
        page.lineTo(10, 0.5);
        page.lineTo(13.5, 4);
        page.lineTo(13.5, 15.5);
        page.lineTo(3, 15.5);
        page.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(page);
        // The band is drawn after the page, so it lies over the outline and reaches past both
        // sides, from x 1 to 15.
        p.fillRect(1, 8, 14, 5, QColor(0xC0, 0x10, 0x10));
        break;
    }
    case Glyph::Print:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 0.5, 7, 5));            // paper in
        p.setBrush(QColor(0x70, 0x70, 0x70));
        p.drawRoundedRect(QRectF(0.5, 5.5, 15, 7), 1.5, 1.5); // the printer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 10.5, 9, 5));           // paper out
        break;
    }
    return QIcon(pixmap);
}

// When twoState is true the button is checkable, so each click flips its pressed state. Only Bold,
// Italic and Underline pass true.
QToolButton* addToolButton(QToolBar* bar, const char* name, const QString& accessibleName, const QIcon& icon,
                           bool twoState)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setCheckable(twoState);
    // The buttons take no focus, so a click leaves it in the editor the command acts on.
    button->setFocusPolicy(Qt::NoFocus);
    // Icons only and no hints on screen; a screen reader still names each button.
    button->setAccessibleName(accessibleName);
    // Each widget is appended after the earlier ones, so the order of calls sets the order on the
    // toolbar.
    bar->addWidget(button);
    return button;
}

// A sunken vertical line, kDividerWidth pixels wide, separates the groups of buttons.
void addDivider(QToolBar* bar)
{
    auto* divider = new QFrame(bar);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(kDividerWidth);
    bar->addWidget(divider);
}

} // namespace

// connectDocumentHandlers connects to the buttons and editor made here, so this has to run first.
void TfmSchemal::createDocumentPanel()
{
    // Created last on pnlMain, so that it lies above everything there when shown.
    pnlEditor = new QFrame(pnlMain);
    pnlEditor->setObjectName(QStringLiteral("pnlEditor"));
    pnlEditor->setFrameShape(QFrame::Panel);
    pnlEditor->setFrameShadow(QFrame::Raised);
    pnlEditor->setLineWidth(kBevelWidth);
    pnlEditor->setAutoFillBackground(true);
    pnlEditor->setAccessibleName(QStringLiteral("Document"));
    // The panel stays hidden until btnDocumentClick shows it.
    pnlEditor->hide();

    // The indices 0 to 9 used below assume ImageList1 receives these ten icons in this order, with
    // nothing before them.
    for (Glyph g : {Glyph::Bold, Glyph::Italic, Glyph::Underline, Glyph::Font, Glyph::AlignLeft, Glyph::AlignCenter,
                    Glyph::AlignRight, Glyph::Bullets, Glyph::Pdf, Glyph::Print})
        ImageList1 << drawIcon(g);

    ToolBar1 = new QToolBar(pnlEditor);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("Formatting"));
    ToolBar1->setFixedHeight(kToolBarHeight);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->toggleViewAction()->setEnabled(false); // no context menu that hides it

    BoldButton = addToolButton(ToolBar1, "BoldButton", QStringLiteral("Bold"), ImageList1[0], true);
    ItalicButton = addToolButton(ToolBar1, "ItalicButton", QStringLiteral("Italic"), ImageList1[1], true);
    UnderLineButton = addToolButton(ToolBar1, "UnderLineButton", QStringLiteral("Underline"), ImageList1[2], true);
    btnFont = addToolButton(ToolBar1, "btnFont", QStringLiteral("Font"), ImageList1[3], false);
    addDivider(ToolBar1);
    LeftAlign = addToolButton(ToolBar1, "LeftAlign", QStringLiteral("Align left"), ImageList1[4], false);
    CenterAlign = addToolButton(ToolBar1, "CenterAlign", QStringLiteral("Center"), ImageList1[5], false);
    RightAlign = addToolButton(ToolBar1, "RightAlign", QStringLiteral("Align right"), ImageList1[6], false);
    addDivider(ToolBar1);
    BulletsButton = addToolButton(ToolBar1, "BulletsButton", QStringLiteral("Bullets"), ImageList1[7], false);
    addDivider(ToolBar1);
    btnPdf = addToolButton(ToolBar1, "btnPdf", QStringLiteral("Pdf"), ImageList1[8], false);
    PrintButton = addToolButton(ToolBar1, "PrintButton", QStringLiteral("Print"), ImageList1[9], false);
    addDivider(ToolBar1);
    // The hide button carries text instead of an icon. With autoDefault off it does not become the
    // button that Enter presses.
    btnHide = new QPushButton(QStringLiteral("Documment hide"), ToolBar1);
    btnHide->setObjectName(QStringLiteral("btnHide"));
    btnHide->setAutoDefault(false);
    btnHide->setFixedSize(125, 22);
    ToolBar1->addWidget(btnHide);

    dbreEditor = new DbRichEdit(pnlEditor);
    dbreEditor->setObjectName(QStringLiteral("dbreEditor"));
    dbreEditor->setAccessibleName(QStringLiteral("Document"));
    // Its own font, not the panel's.
    dbreEditor->setFont(QFont(QStringLiteral("Times New Roman"), 10));
    // The document's default font is set to match, so text without its own character format is
    // drawn in Times New Roman 10.
    dbreEditor->document()->setDefaultFont(dbreEditor->font());
    dbreEditor->setLineWrapMode(QTextEdit::WidgetWidth);
    // Lines wrap at the widget's width, so there is nothing to scroll sideways. Both scroll bars
    // are turned off.
    dbreEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbreEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves the focus on instead of inserting a tab character into the document.
    dbreEditor->setTabChangesFocus(true);
    // The editor is bound to the Document field of the rows reached through dsSchedule.
    // attachBoundControls later detaches it and attaches it again.
    dbreEditor->setDataField(ProjectTable::Document);
    dbreEditor->setDataSource(dsSchedule);

    FontDialog = new FontDialogComponent(this);
    FontDialog->setObjectName(QStringLiteral("FontDialog"));
    sdpdf1 = new SaveDialog(this);
    sdpdf1->setObjectName(QStringLiteral("sdpdf1"));
    sdpdf1->setDefaultExt(QStringLiteral("pdf"));
    // The filter takes the form description|pattern.
    sdpdf1->setFilter(QStringLiteral("pdf files|*.pdf"));

    auto* layout = new QVBoxLayout(pnlEditor);
    layout->setContentsMargins(0, 0, 0, 0); // inside the bevel
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    // The stretch factor of 1 gives the editor all the height below the fixed toolbar.
    layout->addWidget(dbreEditor, 1);
}

// Every click goes through connectWindowHandler. The formatting commands come from one table, so
// adding a button means adding a single pair.
void TfmSchemal::connectDocumentHandlers()
{
    connectWindowHandler(btnDocument, &QPushButton::clicked, [this] { btnDocumentClick(); });
    connectWindowHandler(btnHide, &QPushButton::clicked, [this] { btnHideClick(); });
    connectWindowHandler(btnPdf, &QToolButton::clicked, [this] { btnPdfClick(); });
    connectWindowHandler(PrintButton, &QToolButton::clicked, [this] { PrintButtonClick(); });
    const std::pair<QToolButton*, void (TfmSchemal::*)()> commands[] = {
        {BoldButton, &TfmSchemal::BoldButtonClick},     {ItalicButton, &TfmSchemal::ItalicButtonClick},
        {UnderLineButton, &TfmSchemal::UnderLineButtonClick}, {btnFont, &TfmSchemal::btnFontClick},
        {LeftAlign, &TfmSchemal::LeftAlignClick},       {CenterAlign, &TfmSchemal::CenterAlignClick},
        {RightAlign, &TfmSchemal::RightAlignClick},     {BulletsButton, &TfmSchemal::BulletsButtonClick},
    };
    for (const auto& [button, handler] : commands)
        connectWindowHandler(button, &QToolButton::clicked, [this, h = handler] { (this->*h)(); });

    // The toolbar takes no focus; from the keyboard the same commands are these keys in the
    // editor, each pressing its button (so the two-state buttons flip as on a click).
    const std::pair<QKeySequence, QToolButton*> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_B), BoldButton},
        {QKeySequence(Qt::CTRL | Qt::Key_I), ItalicButton},
        {QKeySequence(Qt::CTRL | Qt::Key_U), UnderLineButton},
        {QKeySequence(Qt::CTRL | Qt::Key_D), btnFont},
        {QKeySequence(Qt::CTRL | Qt::Key_L), LeftAlign},
        {QKeySequence(Qt::CTRL | Qt::Key_E), CenterAlign},
        {QKeySequence(Qt::CTRL | Qt::Key_R), RightAlign},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), BulletsButton},
    };
    for (const auto& [sequence, button] : keys) {
        // With WidgetShortcut context, a key fires only while the editor has the focus. Calling
        // click() emits clicked, which runs the same handler as a mouse press.
        auto* shortcut = new QShortcut(sequence, dbreEditor);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
    }
}

void TfmSchemal::btnDocumentClick()
{
    // While the document is shown, mnAter and the print menu are disabled. btnHideClick enables
    // them again.
    pnlEditor->setVisible(true);
    mnAter->setEnabled(false);
    mnUtskrift->menuAction()->setEnabled(false);
}

void TfmSchemal::btnHideClick()
{
    pnlEditor->setVisible(false);
    mnAter->setEnabled(true);
    mnUtskrift->menuAction()->setEnabled(true);
}

RichEdit* TfmSchemal::formattingTarget()
{
    // The table is put into Edit before anything else, so the formatting becomes a change to the
    // current row. The edit still happens when the check below throws.
    if (dbSchedule->state() != TableState::Edit)
        dbSchedule->edit();
    QWidget* focused = QApplication::focusWidget();
    // The target is null when the focus is in another window or the focused widget is not a
    // RichEdit, such as the name box. Because the toolbar takes no focus, a click normally finds
    // the editor here.
    auto* target = focused && focused->window() == QApplication::activeWindow() ? qobject_cast<RichEdit*>(focused)
                                                                                : nullptr;
    if (!target)
        throw Exception(QStringLiteral("Invalid class typecast"));
    return target;
}

// Only the one flag is flipped and the rest are kept. For example, a selection styled Bold and
// Italic becomes Italic alone when Bold is toggled.
void TfmSchemal::toggleStyle(FontStyle member)
{
    RichEdit* target = formattingTarget();
    FontStyles style = target->selStyle();
    style.setFlag(member, !style.testFlag(member));
    target->setSelStyle(style);
}

void TfmSchemal::BoldButtonClick()
{
    toggleStyle(FontStyle::Bold);
}

void TfmSchemal::ItalicButtonClick()
{
    toggleStyle(FontStyle::Italic);
}

void TfmSchemal::UnderLineButtonClick()
{
    toggleStyle(FontStyle::Underline);
}

void TfmSchemal::btnFontClick()
{
    RichEdit* target = formattingTarget();
    // The dialog starts from the selection's name, colour, style and size.
    const TextAttributes from = target->selAttributes();
    FontDialog->font.name = from.name;
    FontDialog->font.color = from.color;
    FontDialog->font.style = from.style;
    FontDialog->font.size = from.size;
    // If the dialog is cancelled, the selection is left unchanged.
    if (!FontDialog->execute())
        return;
    // The script chosen in the dialog is not applied to the text.
    TextAttributes to = from;
    to.name = FontDialog->font.name;
    to.color = FontDialog->font.color;
    to.style = FontDialog->font.style;
    to.size = FontDialog->font.size;
    target->setSelAttributes(to);
}

void TfmSchemal::LeftAlignClick()
{
    // A refusal from formattingTarget throws before any alignment is set. The same holds for the
    // centre and right handlers.
    formattingTarget()->setParaAlignment(Qt::AlignLeft);
}

void TfmSchemal::CenterAlignClick()
{
    formattingTarget()->setParaAlignment(Qt::AlignHCenter);
}

void TfmSchemal::RightAlignClick()
{
    formattingTarget()->setParaAlignment(Qt::AlignRight);
}

void TfmSchemal::BulletsButtonClick()
{
    RichEdit* target = formattingTarget();
    // Only Bullet switches off, to None. Every other numbering, None included, becomes Bullet.
    target->setParaNumbering(target->paraNumbering() == ParaNumbering::Bullet ? ParaNumbering::None
                                                                              : ParaNumbering::Bullet);
}
