#pragma once

#include <QPointer>
#include <QUrl>

#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace lunavek {

namespace platform {
class FileReveal;
}
class PrompterSessionModel;
class PrompterSessionView;
class RecordingFileMonitor;
class RecordingPlaybackView;
class VelmoraBadge;
class VelmoraPrimaryButton;

// What the session shows once it is over, in place of the stage: a
// checkmark and a title; after a recorded take the badge that it is in the
// library and, when a movie was kept, its player with "分享视频" and
// "在文件管理器中显示" side by side; then "再来一条" (the default button, which
// Return presses) and "返回文稿". The column is at most 560 wide, centred,
// and scrolls in a short window. It owns no
// state: it reads the session's script and camera and calls the session.
class SessionCompletionView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        platform::FileReveal* fileReveal = nullptr; // the desktop's when null
        RecordingFileMonitor* recordingFiles = nullptr; // optional: the player follows its revisions
    };

    static constexpr int columnMaxWidth = 560;
    static constexpr int playerHeight = 260;

    SessionCompletionView(PrompterSessionModel& model, Services services, QWidget* parent = nullptr);
    ~SessionCompletionView() override;

    // The title for the session's mode, in the interface language.
    QString titleText() const;
    // The movie the player and the actions are for, if any.
    std::optional<QUrl> shownMovie() const { return m_shownMovie; }

    // The pieces, for tests.
    QWidget* checkmark() const { return m_checkmark; }
    QLabel* title() const { return m_title; }
    VelmoraBadge* badge() const { return m_badge; }
    RecordingPlaybackView* player() const { return m_player; }
    QWidget* playerFrame() const { return m_playerFrame; }
    QWidget* savedVideoActions() const { return m_actions; }
    VelmoraPrimaryButton* shareButton() const { return m_share; }
    QPushButton* revealButton() const { return m_reveal; }
    QPushButton* anotherTakeButton() const { return m_anotherTake; }
    QPushButton* returnButton() const { return m_return; }
    QWidget* column() const { return m_column; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildSavedMovie();
    void updateSavedMovie();
    void retranslate();

    QPointer<PrompterSessionModel> m_model;
    Services m_services;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_page = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_checkmark = nullptr;
    QLabel* m_title = nullptr;
    VelmoraBadge* m_badge = nullptr;
    QWidget* m_playerFrame = nullptr;
    RecordingPlaybackView* m_player = nullptr;
    QWidget* m_actions = nullptr;
    VelmoraPrimaryButton* m_share = nullptr;
    QPushButton* m_reveal = nullptr;
    QPushButton* m_anotherTake = nullptr;
    QPushButton* m_return = nullptr;
    std::optional<QUrl> m_shownMovie;
};

// Gives the session view a fresh completion screen each time its session
// reaches `completed`, and takes it away (its player with it) when the
// session leaves that phase.
void installCompletionScreen(PrompterSessionView& view, SessionCompletionView::Services services = {});

} // namespace lunavek
