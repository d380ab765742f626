#pragma once

#include <QDateTime>
#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace lunavek {

class ScriptItem;

// The one-line summary of a script wherever scripts are listed: an icon
// tile, the title (the untitled text when it is empty), a one-line preview
// of the body (the placeholder when the body is blank) and a detail line
// with the body's character count and how long ago it was last edited.
// Display only: it reads the script's title, body and last edit and writes
// nothing. It is painted rather than built from widgets, so a list of
// thousands of scripts needs one delegate and no widget per row; the list
// around it adds the insets, separators and menus.
class ScriptRow {
public:
    // The icon tile, the spacing between tile and texts, the spacing between
    // the text lines and the padding above and below the row.
    static constexpr QSize iconTileSize { 36, 40 };
    static constexpr int spacing = 12;
    static constexpr int lineSpacing = 5;
    static constexpr int verticalPadding = 5;
    // The most of the body the preview looks at: more than one line of the
    // widest list can show.
    static constexpr qsizetype previewLimit = 400;

    // characterCount: the body's length in user-perceived characters (the
    // list keeps it, so a long body is not counted at every paint).
    ScriptRow(const ScriptItem& script, QLocale locale, qsizetype characterCount);

    // The title as stored when it is not empty (spaces included), else the
    // untitled text.
    QString displayTitle() const;
    // The preview with each line feed turned into a space, from the start of
    // the body up to previewLimit.
    QString previewLine() const;
    // "<count> 字 · <how long ago>" in the row's language.
    QString detailText(const QDateTime& now = QDateTime::currentDateTime()) const;

    // The row's height, padding included, in the current fonts.
    static int height();
    // Paints the row into rect.
    void paint(QPainter& painter, const QRect& rect, const QDateTime& now = QDateTime::currentDateTime()) const;

private:
    const ScriptItem& m_script;
    QLocale m_locale;
    qsizetype m_characterCount;
};

} // namespace lunavek
