#pragma once

#include "platform/async/CancelToken.h"

#include <QUrl>

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace lunavek {

class RecordingPlaybackController;
class RecordingPlayerContainer;

// What the load of a playback view is for: the movie and the recordings
// folder's revision. A change of either restarts the load.
struct PlaybackRequest {
    QUrl url;
    int revision = 0;
    friend bool operator==(const PlaybackRequest&, const PlaybackRequest&) = default;
};

// Plays one take on a black stage. It checks the file before opening it,
// shows a loading badge until the movie is ready and a failure panel with a
// retry button when it cannot play. Each new revision of the recordings
// folder makes it look at its file again: a movie that is open stays as it
// is, a vanished file turns into the missing-file panel, a returned file is
// opened afresh. Playback starts only from the controls.
class RecordingPlaybackView : public QWidget {
    Q_OBJECT
public:
    explicit RecordingPlaybackView(QUrl url, QWidget* parent = nullptr);
    ~RecordingPlaybackView() override;

    RecordingPlaybackController& controller() { return *m_controller; }
    PlaybackRequest request() const { return m_request; }

    void setUrl(const QUrl& url);
    // The recordings folder's revision (the file monitor's count of reloads).
    void setRevision(int revision);

    // What is on show, for callers and tests.
    bool isShowingPlayer() const;
    bool isShowingFailure() const;
    bool isShowingLoadingBadge() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setRequest(PlaybackRequest request);
    void startLoadTask();
    void cancelLoadTask();
    void retryLoad();
    void updateContent();
    void retranslate();

    PlaybackRequest m_request;
    RecordingPlaybackController* m_controller = nullptr;
    RecordingPlayerContainer* m_player = nullptr;
    QWidget* m_failurePanel = nullptr;
    QLabel* m_failureIcon = nullptr;
    QLabel* m_failureTitle = nullptr;
    QLabel* m_failureMessage = nullptr;
    QPushButton* m_retry = nullptr;
    QWidget* m_loadingBadge = nullptr;
    QLabel* m_loadingText = nullptr;
    platform::CancelToken m_loadToken;
    bool m_taskRunning = false;
};

} // namespace lunavek
