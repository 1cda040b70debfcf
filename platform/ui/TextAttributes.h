#pragma once

#include <QColor>
#include <QFlags>
#include <QString>

// The members of a character style set.
enum class FontStyle
{
    Bold = 0x1,
    Italic = 0x2,
    Underline = 0x4,
    StrikeOut = 0x8,
};
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

// Character attributes of a selection, read and written as one value.
struct TextAttributes
{
    QString name;
    QColor color;
    FontStyles style;
    int size = 0; // points
    bool operator==(const TextAttributes&) const = default;
};

// The font of the font dialog: the character attributes plus the script (character set) the
// dialog offers, by its name ("Western", "Cyrillic", ...).
struct DialogFont
{
    QString name;
    QColor color;
    FontStyles style;
    int size = 0; // points
    QString script;
    bool operator==(const DialogFont&) const = default;
};
