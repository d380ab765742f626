#pragma once

#include "shell/PlaceholderPage.h"

#include <QtWidgets/QWidget>

class QPlainTextEdit;

namespace lunavek {

class ScriptItem;

// Stands in for the script editor in the draft slot: a plain page with its
// title and a text area. While the keyboard focus is inside it, it offers
// the save action to the menu.
class ScriptEditorPlaceholder : public PlaceholderPage {
    Q_OBJECT
public:
    ScriptEditorPlaceholder(ScriptItem* script, bool deleteIfEmptyOnExit, QWidget* parent = nullptr);

    ScriptItem* script() const { return m_script; }
    QPlainTextEdit* textArea() const { return m_text; }
    // Saves the script at once.
    void save();
    int saveCount() const { return m_saveCount; }

private:
    ScriptItem* m_script;
    bool m_deleteIfEmptyOnExit;
    QPlainTextEdit* m_text;
    int m_saveCount = 0;
};

} // namespace lunavek
