// FontDialogWindow: the font dialog with its effects, as a screen reader can walk it.

#include "FontDialogWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The sixteen colours the dialog offers, by name.
const std::pair<const char*, QRgb> kColors[] = {
    {"Black", 0x000000},   {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},    {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},  {"Red", 0xFF0000},    {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},    {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

// Offered by name only. The initial script must match one of these names exactly, or the first,
// "Western", is selected.
const char* const kScripts[] = {
    "Western", "Greek",    "Turkish", "Baltic",   "Central European", "Cyrillic",      "Vietnamese",
    "Hebrew",  "Arabic",   "Thai",    "Japanese", "Hangul",           "Chinese GB2312", "Chinese Big5",
};

// Preset point sizes. The editable field also takes any other whole number the validator allows.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// A solid 16x12 block used as the colour item's icon.
QIcon swatch(const QColor& color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

FontDialogWindow::FontDialogWindow(const DialogFont& initial, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));

    m_name = new QFontComboBox(this);
    m_name->setObjectName(QStringLiteral("cbFontName"));
    // Editable, so a font name that is not installed can be shown and typed. setCurrentFont then
    // selects the nearest installed font.
    m_name->setEditable(true);
    m_name->setCurrentFont(QFont(initial.name));
    // A font this machine lacks is still shown by the name the text has.
    m_name->setEditText(initial.name);

    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("cbFontStyle"));
    m_style->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                       QStringLiteral("Bold Italic")});
    // The index is 2 for bold plus 1 for italic, matching the item order. For example, bold and
    // italic give 3, "Bold Italic". chosen() reverses this.
    m_style->setCurrentIndex((initial.style.testFlag(FontStyle::Bold) ? 2 : 0) +
                             (initial.style.testFlag(FontStyle::Italic) ? 1 : 0));

    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("cbFontSize"));
    m_size->setEditable(true);
    // From 1 to 1638 points. Text that is empty or partly typed gives 0 in chosen(), and
    // updateSample ignores that.
    m_size->setValidator(new QIntValidator(1, 1638, m_size));
    for (int s : kSizes)
        m_size->addItem(QString::number(s));
    // Set as edit text, so a size outside the list, such as 13, shows unchanged.
    m_size->setEditText(QString::number(initial.size));

    auto* effects = new QGroupBox(QStringLiteral("Effects"), this);
    m_strikeOut = new QCheckBox(QStringLiteral("Strikeout"), effects);
    m_strikeOut->setChecked(initial.style.testFlag(FontStyle::StrikeOut));
    m_underline = new QCheckBox(QStringLiteral("Underline"), effects);
    m_underline->setChecked(initial.style.testFlag(FontStyle::Underline));
    m_color = new QComboBox(effects);
    m_color->setObjectName(QStringLiteral("cbFontColor"));
    for (const auto& [name, rgb] : kColors)
        m_color->addItem(swatch(QColor(rgb)), QLatin1String(name), QColor(rgb));
    // Matches the QColor stored as item data, not the name.
    int colorIndex = m_color->findData(initial.color);
    if (colorIndex < 0) {
        // A colour outside the sixteen, such as 0x123456, gets its own "Custom" item at the end,
        // so chosen() hands it back unchanged.
        m_color->addItem(swatch(initial.color), QStringLiteral("Custom"), initial.color);
        colorIndex = m_color->count() - 1;
    }
    m_color->setCurrentIndex(colorIndex);
    auto* effectsLayout = new QFormLayout(effects);
    effectsLayout->addRow(m_strikeOut);
    effectsLayout->addRow(m_underline);
    effectsLayout->addRow(QStringLiteral("&Color:"), m_color);

    m_script = new QComboBox(this);
    m_script->setObjectName(QStringLiteral("cbFontScript"));
    for (const char* s : kScripts)
        m_script->addItem(QLatin1String(s));
    // findText needs an exact match and returns -1 otherwise.
    const int scriptIndex = m_script->findText(initial.script);
    m_script->setCurrentIndex(scriptIndex < 0 ? 0 : scriptIndex);

    m_sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_sample->setObjectName(QStringLiteral("lbFontSample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumSize(220, 60);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Font:"), m_name);
    form->addRow(QStringLiteral("Font st&yle:"), m_style);
    form->addRow(QStringLiteral("&Size:"), m_size);
    form->addRow(effects);
    form->addRow(QStringLiteral("Sample:"), m_sample);
    form->addRow(QStringLiteral("Sc&ript:"), m_script);
    // Screen readers announce each control by its label.
    m_name->setAccessibleName(QStringLiteral("Font"));
    m_style->setAccessibleName(QStringLiteral("Font style"));
    m_size->setAccessibleName(QStringLiteral("Size"));
    m_color->setAccessibleName(QStringLiteral("Color"));
    m_script->setAccessibleName(QStringLiteral("Script"));
    m_sample->setAccessibleName(QStringLiteral("Sample"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The connections are made only after every control is set up. The setters above therefore
    // never call updateSample while m_sample is still null; m_name is set before m_sample exists.
    connect(m_name, &QComboBox::currentTextChanged, this, [this] { updateSample(); });
    connect(m_style, &QComboBox::currentIndexChanged, this, [this] { updateSample(); });
    connect(m_size, &QComboBox::currentTextChanged, this, [this] { updateSample(); });
    connect(m_strikeOut, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(m_underline, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(m_color, &QComboBox::currentIndexChanged, this, [this] { updateSample(); });
    // Draws the sample once for the initial values, since no signal fired while they were being
    // set.
    updateSample();
}

DialogFont FontDialogWindow::chosen() const
{
    DialogFont f;
    // For the editable combo this is the typed text, even if no installed font has that name.
    f.name = m_name->currentText();
    // The colour comes from the item data, so a "Custom" item returns its exact colour.
    f.color = m_color->currentData().value<QColor>();
    // Decodes the style index: 3 gives bold (index 2 or more) and italic (odd index), and 1 gives
    // italic only.
    const int style = m_style->currentIndex();
    f.style.setFlag(FontStyle::Bold, style >= 2);
    f.style.setFlag(FontStyle::Italic, style % 2 == 1);
    f.style.setFlag(FontStyle::Underline, m_underline->isChecked());
    f.style.setFlag(FontStyle::StrikeOut, m_strikeOut->isChecked());
    // toInt gives 0 for empty or unparsable text.
    f.size = m_size->currentText().toInt();
    f.script = m_script->currentText();
    return f;
}

void FontDialogWindow::updateSample()
{
    const DialogFont f = chosen();
    QFont font(f.name);
    // A size of 0 keeps the font's default point size rather than setting an invalid one.
    if (f.size > 0)
        font.setPointSize(f.size);
    font.setBold(f.style.testFlag(FontStyle::Bold));
    font.setItalic(f.style.testFlag(FontStyle::Italic));
    font.setUnderline(f.style.testFlag(FontStyle::Underline));
    font.setStrikeOut(f.style.testFlag(FontStyle::StrikeOut));
    m_sample->setFont(font);
    // The label draws its text in the WindowText role, so the colour goes there.
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, f.color);
    m_sample->setPalette(palette);
}
