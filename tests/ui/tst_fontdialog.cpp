// The real font dialog: it starts from the font it is given, hands back what its controls
// show, and gives nothing when cancelled.

#include "platform/ui/Dialogs.h"
#include "platform/ui/FontDialogWindow.h"
#include "tests/support/TestMain.h"
#include "tests/support/WhenShown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// Needed so DialogFont can be a QTest data column.
Q_DECLARE_METATYPE(DialogFont)

class TestFontDialog : public QObject
{
    Q_OBJECT
private slots:
    void shouldStartFromTheFontItIsGiven_data();
    void shouldStartFromTheFontItIsGiven();
    void shouldHandBackWhatTheUserChose();
    void shouldGiveNothingWhenCancelled();
};

void TestFontDialog::shouldStartFromTheFontItIsGiven_data()
{
    QTest::addColumn<DialogFont>("font");
    // {} is a font with no style flags.
    QTest::newRow("plain") << DialogFont{QStringLiteral("Times New Roman"), QColor(Qt::black), {}, 10,
                                         QStringLiteral("Western")};
    QTest::newRow("every effect") << DialogFont{QStringLiteral("Arial"), QColor(0x80, 0, 0),
                                                FontStyle::Bold | FontStyle::Italic | FontStyle::Underline |
                                                    FontStyle::StrikeOut,
                                                14, QStringLiteral("Cyrillic")};
    // A colour outside the sixteen and a size outside the list are kept as they are.
    QTest::newRow("custom colour and size") << DialogFont{QStringLiteral("Courier New"), QColor(0x12, 0x34, 0x56),
                                                          FontStyle::Italic, 13, QStringLiteral("Greek")};
    // A font this machine does not have is still shown by its name.
    QTest::newRow("missing font") << DialogFont{QStringLiteral("No Such Font 123"), QColor(0, 0, 0xFF),
                                                FontStyle::Bold, 8, QStringLiteral("Western")};
}

void TestFontDialog::shouldStartFromTheFontItIsGiven()
{
    QFETCH(DialogFont, font);
    FontDialogWindow dialog(font);
    // chosen() reads the font back from the dialog's controls, so this checks that every given
    // value, including unlisted colours, sizes and font names, survives the trip through them.
    QCOMPARE(dialog.chosen(), font);
}

void TestFontDialog::shouldHandBackWhatTheUserChose()
{
    const DialogFont initial{QStringLiteral("Times New Roman"), QColor(Qt::black), FontStyle::Bold, 10,
                             QStringLiteral("Western")};
    whenShown<FontDialogWindow>([](FontDialogWindow* dialog) {
        // Choosing Italic replaces the starting Bold, as the expected style below has no Bold.
        dialog->findChild<QComboBox*>(QStringLiteral("cbFontStyle"))->setCurrentIndex(1); // Italic
        dialog->findChild<QComboBox*>(QStringLiteral("cbFontSize"))->setEditText(QStringLiteral("18"));
        QComboBox* color = dialog->findChild<QComboBox*>(QStringLiteral("cbFontColor"));
        // The colour is picked by its shown name, and "Red" must come back as pure red, 0xFF0000.
        color->setCurrentIndex(color->findText(QStringLiteral("Red")));
        // The underline box is found by its label, as it is not looked up by object name.
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->text() == QLatin1String("Underline"))
                box->setChecked(true);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    const std::optional<DialogFont> chosen = Dialogs::instance().chooseFont(initial);
    QVERIFY(chosen.has_value());
    // The font name was not touched, so it stays as given.
    QCOMPARE(chosen->name, QStringLiteral("Times New Roman"));
    QCOMPARE(chosen->style, FontStyle::Italic | FontStyle::Underline);
    QCOMPARE(chosen->size, 18);
    QCOMPARE(chosen->color, QColor(0xFF, 0, 0));
}

void TestFontDialog::shouldGiveNothingWhenCancelled()
{
    whenShown<FontDialogWindow>([](FontDialogWindow* dialog) {
        // The size is changed before cancelling, to show that an edit in a cancelled dialog is not
        // handed back.
        dialog->findChild<QComboBox*>(QStringLiteral("cbFontSize"))->setEditText(QStringLiteral("30"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    FontDialogComponent component;
    component.font = {QStringLiteral("Arial"), QColor(Qt::black), {}, 12, QStringLiteral("Western")};
    const DialogFont before = component.font;
    // A cancelled execute returns false and leaves the component's font as it was.
    QVERIFY(!component.execute());
    QCOMPARE(component.font, before);
}

FERNGROVE_TEST_MAIN(TestFontDialog)
#include "tst_fontdialog.moc"
