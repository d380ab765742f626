#pragma once

#include "model/ScriptSaveSnapshot.h"
#include "platform/async/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace lunavek {

class DateClock;
class ScriptItem;

namespace platform {
class ModelContext;
}

// What the script editor does, apart from drawing it. The editor's fields
// write straight into the script; every change of title or body starts a
// fresh 0.45-second wait, after which the script is saved through the save
// rule (a new draft enters the store at its first real save); typing without
// such a pause is saved one second after its first unsaved change. The save
// command saves at once. Leaving the editor saves what is pending, or, for a
// new draft that is still blank, removes it again; the same leaving step
// runs when the application quits while the editor is open. When the script
// is moved to the recently deleted area elsewhere, the editor asks to close;
// when a save finds the script deleted for good by another program, the
// editor reports it, saves no more and asks to close once the report is
// dismissed. Main thread only.
class ScriptEditorController : public QObject {
    Q_OBJECT
    Q_PROPERTY(SaveState saveState READ saveState NOTIFY saveStateChanged)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY canPreviewChanged)
    Q_PROPERTY(qsizetype characterCount READ characterCount NOTIFY characterCountChanged)
public:
    enum class SaveState { saving, saved, failed };
    Q_ENUM(SaveState)

    // How long the editor waits after the last change before saving, seconds.
    static constexpr double saveDelay = 0.45;
    // However steadily the user types, a change is saved at most this long
    // after the first unsaved one, so a program that dies without leaving
    // (a display connection that breaks) loses no more than that.
    static constexpr double longestSaveWait = 1.0;

    // deleteIfEmptyOnExit: the script is a new draft, removed when it is
    // still blank as the editor is left.
    ScriptEditorController(std::shared_ptr<ScriptItem> script, bool deleteIfEmptyOnExit,
        platform::ModelContext& context, platform::Scheduler& scheduler, const DateClock& clock,
        QObject* parent = nullptr);
    ~ScriptEditorController() override;

    const std::shared_ptr<ScriptItem>& script() const { return m_script; }
    bool deleteIfEmptyOnExit() const { return m_deleteIfEmptyOnExit; }

    SaveState saveState() const { return m_saveState; }
    // The title and body as last saved.
    const ScriptSaveSnapshot& savedContent() const { return m_savedContent; }
    // The text of the last failed save or removal, until it is dismissed.
    const std::optional<QString>& saveError() const { return m_saveError; }
    void setSaveError(std::optional<QString> message);
    // Whether a save is waiting for its 0.45 seconds to run out.
    bool hasPendingSave() const { return m_saveTask.isActive(); }

    // The body has visible text, so the script can be previewed.
    bool canPreview() const { return m_canPreview; }
    // The body's length in user-perceived characters.
    qsizetype characterCount() const { return m_characterCount; }

    // After a change of title or body: a fresh wait, then saveNow().
    void scheduleSave();
    // Saves at once through the save rule; forced after a failed save.
    void saveNow();
    // After the script's deletion date changed: a script moved to the
    // recently deleted area closes the editor.
    void handleDeletedAtChange();
    // The leaving step: cancels the wait, then removes a new draft that is
    // still blank or saves. Runs when the editor goes off screen, when its
    // window closes and when the application quits.
    void handleDisappear();
    // The editor is on screen again (uncovered); it takes part in quitting.
    void handleAppear();

signals:
    void saveStateChanged();
    void saveErrorChanged();
    void canPreviewChanged();
    void characterCountChanged();
    // The script went to the recently deleted area; the editor should close.
    void dismissRequested();

private:
    void setSaveState(SaveState state);
    void bodyChanged();

    std::shared_ptr<ScriptItem> m_script;
    bool m_deleteIfEmptyOnExit;
    QPointer<platform::ModelContext> m_context;
    platform::Scheduler& m_scheduler;
    const DateClock& m_clock;
    platform::TimerHandle m_saveTask;
    platform::TimerHandle m_saveDeadline;
    SaveState m_saveState = SaveState::saved;
    ScriptSaveSnapshot m_savedContent;
    std::optional<QString> m_saveError;
    bool m_canPreview = false;
    qsizetype m_characterCount = 0;
    bool m_onScreen = true;
    // The script's row is gone from the store (deleted for good elsewhere).
    bool m_lost = false;
};

} // namespace lunavek
