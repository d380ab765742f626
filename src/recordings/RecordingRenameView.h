#pragma once

#include <QPointer>

#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lunavek {

class RecordingItem;

namespace platform {
class ModelContext;
}

// The small sheet that renames a take. The draft starts as the stored title
// and touches the record only when "完成" saves it; a failed save keeps the
// sheet open with the draft and says why.
class RecordingRenameView : public QDialog {
    Q_OBJECT
public:
    RecordingRenameView(
        std::shared_ptr<RecordingItem> recording, platform::ModelContext& context, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return m_field; }
    QPushButton* doneButton() const { return m_done; }
    QPushButton* cancelButton() const { return m_cancel; }
    const std::optional<QString>& saveError() const { return m_saveError; }
    QMessageBox* errorAlert() const { return m_alert; }

    // Writes the trimmed draft and saves; closes the sheet on success.
    void save();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void updateDone();
    void setSaveError(std::optional<QString> message);

    std::shared_ptr<RecordingItem> m_recording;
    platform::ModelContext& m_context;
    QLineEdit* m_field = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_label = nullptr;
    std::optional<QString> m_saveError;
    QPointer<QMessageBox> m_alert;
};

} // namespace lunavek
