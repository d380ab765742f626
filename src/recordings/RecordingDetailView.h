#pragma once

#include "ui/VelmoraAlert.h"

#include <QPointer>

#include "recordings/RecordingRenameView.h"

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace lunavek {

class DateClock;
class DetailColumns;
class RecordingFileMonitor;
class RecordingItem;
class RecordingPlaybackView;
class VelmoraAlert;
class VelmoraPrimaryButton;

namespace platform {
class FileReveal;
class ModelContext;
} // namespace platform

// One take in full: its movie in a player (or a notice that the file is
// gone), sharing and reveal in the file manager, its title, time, length and
// file size, and the move to the recently deleted area. Wide enough (900
// and more) it lays the player and the information side by side, else one
// above the other. It follows renames and the recordings folder.
class RecordingDetailView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        platform::ModelContext* context = nullptr;
        RecordingFileMonitor* recordingFiles = nullptr;
        const DateClock* clock = nullptr;
        platform::FileReveal* fileReveal = nullptr;
    };

    static constexpr int kSideBySideWidth = 900;

    RecordingDetailView(std::shared_ptr<RecordingItem> recording, Services services,
        std::function<void(const std::shared_ptr<RecordingItem>&)> onMovedToRecentlyDeleted,
        std::function<void()> dismiss, QWidget* parent = nullptr);
    ~RecordingDetailView() override;

    const std::shared_ptr<RecordingItem>& recording() const { return m_recording; }

    bool movieIsAvailable() const;
    QString fileSizeText() const;
    bool isSideBySide() const { return m_sideBySide; }
    bool isShowingPlayer() const;

    void showRename();
    void showDeleteConfirmation();
    void confirmMoveToRecentlyDeleted();
    void revealInFileManager();
    void copyToClipboard();
    void openWithDefaultApplication();

    // Shown parts, for the sheet and for tests.
    RecordingPlaybackView* playbackView() const { return m_playback; }
    RecordingRenameView* renameSheet() const { return m_renameSheet; }
    VelmoraAlert* deleteConfirmation() const { return m_confirmation; }
    QMessageBox* errorAlert() const { return m_alert; }
    const std::optional<QString>& operationError() const { return m_operationError; }
    QString titleText() const;
    QString durationText() const;
    QString recordedText() const;
    QPushButton* moveButton() const { return m_move; }
    VelmoraPrimaryButton* shareButton() const { return m_share; }
    QPushButton* revealButton() const { return m_reveal; }
    QWidget* mediaSlot() const { return m_mediaSlot; }
    QWidget* informationColumn() const { return m_infoColumn; }
    QWidget* informationCard() const { return m_infoCard; }
    QLabel* titleLabel() const { return m_title; }
    // The labels and values of the recording time, length and size rows.
    QList<QLabel*> informationRows() const;

    // Reads the record and the folder again.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPlayerPanel();
    QWidget* buildMissingFilePanel();
    QWidget* buildInformationColumn();
    void layoutForWidth(int width);
    void setOperationError(std::optional<QString> message);
    void retranslate();
    void applyColors();

    std::shared_ptr<RecordingItem> m_recording;
    Services m_services;
    std::function<void(const std::shared_ptr<RecordingItem>&)> m_onMoved;
    std::function<void()> m_dismiss;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    DetailColumns* m_columns = nullptr;
    QWidget* m_playerPanel = nullptr;
    QWidget* m_missingPanel = nullptr;
    QWidget* m_mediaSlot = nullptr;
    QWidget* m_infoColumn = nullptr;
    QWidget* m_infoCard = nullptr;
    RecordingPlaybackView* m_playback = nullptr;
    VelmoraPrimaryButton* m_share = nullptr;
    QPushButton* m_reveal = nullptr;
    QLabel* m_missingTitle = nullptr;
    QLabel* m_missingMessage = nullptr;
    QLabel* m_missingIcon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_recordedLabel = nullptr;
    QLabel* m_recordedValue = nullptr;
    QLabel* m_durationLabel = nullptr;
    QLabel* m_durationValue = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_sizeValue = nullptr;
    QPushButton* m_move = nullptr;
    QPointer<RecordingRenameView> m_renameSheet;
    QPointer<VelmoraAlert> m_confirmation;
    QPointer<QMessageBox> m_alert;
    std::optional<QString> m_operationError;
    bool m_sideBySide = false;
    bool m_layoutChosen = false;
};

} // namespace lunavek
