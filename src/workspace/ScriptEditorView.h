#pragma once

#include "ui/NavigationStack.h"
#include "ui/VelmoraWidget.h"
#include "workspace/ScriptBodyEditor.h"
#include "workspace/ScriptEditorController.h"

#include <QPointer>

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lunavek {

class DateClock;
class ScriptItem;
class VelmoraOperationError;
class VelmoraPrimaryButton;

namespace platform {
class ModelContext;
class Scheduler;
} // namespace platform

// The screen on which one script is written: a title field and the body
// bound straight to the script, on a card at most 900 pixels wide, a status
// bar with the character count and the save state (with a retry after a
// failure), and the preview button that opens the preparation screen. The
// window's save command reaches saveNow() while the focus is inside.
//
// The title has the focus on a new draft; Return or Tab in the title moves
// on to the body. Leaving the screen (a page pushed over it, Back, another
// tab), closing its window and quitting the application all run the
// editor's leaving step.
class ScriptEditorView : public VelmoraWidget, public NavigationPageEvents {
    Q_OBJECT
public:
    struct Services {
        platform::ModelContext* context = nullptr;
        platform::Scheduler* scheduler = nullptr; // the Qt event loop's when null
        const DateClock* clock = nullptr; // the system's when null
    };
    // Opens the preparation screen of a script (pushes it over the editor).
    using OpenPreparation = std::function<void(const std::shared_ptr<ScriptItem>&)>;
    // The room between the body's lines, in pixels.
    static constexpr int bodyLineSpacing = 7;

    ScriptEditorView(
        std::shared_ptr<ScriptItem> script, bool deleteIfEmptyOnExit, Services services, QWidget* parent = nullptr);
    ~ScriptEditorView() override;

    ScriptEditorController& controller() const { return *m_controller; }
    const std::shared_ptr<ScriptItem>& script() const { return m_controller->script(); }

    // The save command's action.
    void saveNow() { m_controller->saveNow(); }
    // The preview button: the preparation screen of this script.
    void openPreparation();
    void setOpenPreparation(OpenPreparation open) { m_openPreparation = std::move(open); }

    // The parts, for tests.
    QLineEdit* titleField() const { return m_title; }
    QPlainTextEdit* bodyEditor() const { return m_body; }
    VelmoraPrimaryButton* previewButton() const { return m_preview; }
    QPushButton* retryButton() const { return m_retry; }
    QLabel* characterCountLabel() const { return m_count; }
    QLabel* saveStateLabel() const { return m_stateText; }
    VelmoraOperationError* operationErrorAlert() const { return m_operationError; }

    void pageShown() override;
    void pageAboutToHide() override;

protected:
    void retranslate() override;
    void applyColors() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTitle();
    void showBody();
    void bodyEdited();
    void updateStatus();
    void updatePreview();
    void dismiss();

    ScriptEditorController* m_controller;
    OpenPreparation m_openPreparation;
    QWidget* m_card = nullptr;
    QLineEdit* m_title = nullptr;
    QWidget* m_divider = nullptr;
    ScriptBodyEditor* m_body = nullptr;
    VelmoraPrimaryButton* m_preview = nullptr;
    QWidget* m_statusBar = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_localIcon = nullptr;
    QLabel* m_localText = nullptr;
    QLabel* m_stateIcon = nullptr;
    QLabel* m_stateText = nullptr;
    QPushButton* m_retry = nullptr;
    VelmoraOperationError* m_operationError = nullptr;
    QPointer<QWidget> m_watchedWindow;
    bool m_settingBody = false;
    bool m_focusedOnce = false;
};

} // namespace lunavek
