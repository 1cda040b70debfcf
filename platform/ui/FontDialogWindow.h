#pragma once

#include "platform/ui/TextAttributes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;

// The font dialog the real Dialogs show: font name, style, size, the effects strike-out,
// underline and colour, and the script; a sample shows the choice.
class FontDialogWindow : public QDialog
{
    Q_OBJECT
public:
    FontDialogWindow(const DialogFont& initial, QWidget* parent = nullptr);

    // The font as the controls show it now.
    DialogFont chosen() const;

private:
    void updateSample();
    QFontComboBox* m_name;
    QComboBox* m_style;
    QComboBox* m_size;
    QCheckBox* m_strikeOut;
    QCheckBox* m_underline;
    QComboBox* m_color;
    QComboBox* m_script;
    QLabel* m_sample;
};
