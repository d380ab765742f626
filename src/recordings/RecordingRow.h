#pragma once

#include <QLocale>
#include <QPointer>

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;

namespace lunavek {

class RecordingFileMonitor;
class RecordingItem;
class VelmoraBadge;
class VideoThumbnailView;

// One take in the recordings library: its first frame with the length over
// the corner, its title, when it was recorded, and a "file missing" badge
// while its movie is gone. It follows renames and the recordings folder.
// Clicks anywhere in it go to its container.
class RecordingRow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kThumbnailSize{88, 64};

    RecordingRow(std::shared_ptr<RecordingItem> recording, QLocale locale, RecordingFileMonitor* recordingFiles,
                 QWidget* parent = nullptr);

    const std::shared_ptr<RecordingItem>& recording() const { return m_recording; }
    void setLocale(const QLocale& locale);

    // What is on show, for tests.
    QString titleText() const;
    QString dateText() const;
    QString durationText() const;
    bool isShowingMissingBadge() const;
    VideoThumbnailView* thumbnail() const { return m_thumbnail; }

    // Reads the record, the date and the file's existence again.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::shared_ptr<RecordingItem> m_recording;
    QLocale m_locale;
    QPointer<RecordingFileMonitor> m_recordingFiles;
    VideoThumbnailView* m_thumbnail = nullptr;
    QLabel* m_duration = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_date = nullptr;
    VelmoraBadge* m_missing = nullptr;
};

} // namespace lunavek
