#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Coro.h"
#include "recordings/RecordingPlaybackFailure.h"

#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include <optional>

class QAudioOutput;

namespace lunavek {

// Opens one take at a time into its player and says how far it got:
// empty, opening (isLoading), ready, or failed (failure). Every load, reset
// and failure replaces the generation; results and player signals that carry
// an older one are dropped. Main thread only.
class RecordingPlaybackController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)
    Q_PROPERTY(bool hasCurrentItem READ hasCurrentItem NOTIFY currentItemChanged)
public:
    explicit RecordingPlaybackController(QObject* parent = nullptr);
    ~RecordingPlaybackController() override;

    // The one player of this controller, reused for every movie.
    QMediaPlayer& player() { return *m_player; }

    bool isLoading() const { return m_isLoading; }
    std::optional<RecordingPlaybackFailure> failure() const { return m_failure; }
    bool hasFailure() const { return m_failure.has_value(); }
    // The player's own words behind the current failure; shown nowhere.
    std::optional<QString> underlyingError() const { return m_underlyingError; }
    std::optional<QUrl> loadedURL() const { return m_loadedURL; }
    quint64 generation() const { return m_generation; }
    // Whether the player holds a movie (opened, or handed over and opening).
    bool hasCurrentItem() const;
    // The failure's message in the interface language, none without a failure.
    std::optional<QString> failureMessage() const;

    // Opens the movie at url unless it is already open (force reopens it).
    // An unreadable file fails at once as missingFile; a file without a
    // playable picture as invalidMedia; a player error later as playback.
    // A cancelled token means the caller no longer wants this load: a load
    // that is still current then ends empty, without a failure.
    platform::Task<> load(QUrl url, bool force, platform::CancelToken token = platform::CancelToken::none());
    // Drops every pending load and signal, stops and empties the player. A
    // failure already shown stays.
    void reset();
    // Shows failure if generation is still current: resets, then records it.
    void fail(RecordingPlaybackFailure failure, quint64 generation, std::optional<QString> error = std::nullopt);

signals:
    void isLoadingChanged(bool isLoading);
    void failureChanged();
    void currentItemChanged();

private:
    void setLoading(bool loading);
    void setFailure(std::optional<RecordingPlaybackFailure> failure);
    void handleStatusChange(QMediaPlayer::MediaStatus status);
    void handleError(QMediaPlayer::Error error, const QString& text);

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    bool m_isLoading = false;
    std::optional<RecordingPlaybackFailure> m_failure;
    std::optional<QString> m_underlyingError;
    std::optional<QUrl> m_loadedURL;
    quint64 m_generation = 1;
    // The generation whose movie the player was handed; 0 while it holds none.
    quint64 m_itemGeneration = 0;
};

} // namespace lunavek
