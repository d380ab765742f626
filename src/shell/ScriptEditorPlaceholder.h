#pragma once

#include "model/ScriptSaveSnapshot.h"
#include "shell/PlaceholderPage.h"

#include <QPointer>

#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace lunavek {

namespace platform {
class ModelContext;
}
class ScriptItem;

// Stands in for the script editor in the draft slot: a plain page with the
// script's title and text bound to the record. While the keyboard focus is
// inside it, it offers the save action to the menu, which saves through the
// save rule at once. When it goes away it saves, or, for a new draft left
// blank, deletes the script again if it had been stored.
class ScriptEditorPlaceholder : public PlaceholderPage {
    Q_OBJECT
public:
    ScriptEditorPlaceholder(std::shared_ptr<ScriptItem> script, bool deleteIfEmptyOnExit,
        platform::ModelContext& context, QWidget* parent = nullptr);

    const std::shared_ptr<ScriptItem>& script() const { return m_script; }
    QLineEdit* titleField() const { return m_title; }
    QPlainTextEdit* textArea() const { return m_text; }
    // The last save's failure, shown on the page; none after a success.
    const std::optional<QString>& saveError() const { return m_saveError; }

    // Saves the script at once (the save action).
    void save();

    void pageAboutToHide() override;

protected:
    void retranslate() override;
    void applyColors() override;

private:
    void showRecord();
    void setSaveError(std::optional<QString> error);

    std::shared_ptr<ScriptItem> m_script;
    bool m_deleteIfEmptyOnExit;
    QPointer<platform::ModelContext> m_context;
    ScriptSaveSnapshot m_snapshot;
    bool m_lastSaveFailed = false;
    std::optional<QString> m_saveError;
    QLineEdit* m_title;
    QPlainTextEdit* m_text;
    QLabel* m_error;
};

} // namespace lunavek
