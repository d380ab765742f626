#pragma once

#include <QPointer>

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;

namespace lunavek {

class RecordingFileMonitor;
class RecordingItem;
class VideoThumbnailView;

// The newest take on the home screen: a "saved" badge, its first frame, its
// title, and when it was recorded with its length, on a card. It follows
// renames, the recordings folder and the interface language; clicks go to
// its container.
class CompactRecordingCard : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kThumbnailSize { 96, 72 };

    CompactRecordingCard(
        std::shared_ptr<RecordingItem> recording, RecordingFileMonitor* recordingFiles, QWidget* parent = nullptr);

    const std::shared_ptr<RecordingItem>& recording() const { return m_recording; }
    QString titleText() const;
    QString detailText() const;
    VideoThumbnailView* thumbnail() const { return m_thumbnail; }

    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::shared_ptr<RecordingItem> m_recording;
    QPointer<RecordingFileMonitor> m_recordingFiles;
    VideoThumbnailView* m_thumbnail = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    QLabel* m_chevron = nullptr;
};

} // namespace lunavek
