/*
 * Opens movies for playback in a coroutine that checks the file, lets FrameGrabber inspect it off
 * to the side, and only then hands it to the player. Both m_generation and m_itemGeneration decide
 * whose results count: the first names the current load, the second the load whose movie the
 * player holds. Player signals end the loading state or turn into a failure, and they are ignored
 * unless the two numbers match. Failures go through fail(), which empties the player before it
 * records the reason.
 */
#include "recordings/RecordingPlaybackController.h"

#include "platform/media/FrameGrabber.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QPointer>

namespace lunavek {

using platform::CancelToken;
using platform::Expected;
using platform::FrameGrabber;
using platform::MovieInfo;

RecordingPlaybackController::RecordingPlaybackController(QObject* parent) : QObject(parent)
{
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &RecordingPlaybackController::handleStatusChange);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &RecordingPlaybackController::handleError);
}

RecordingPlaybackController::~RecordingPlaybackController()
{
    // The player is a child and is deleted later, by the QObject base destructor, so its signals
    // are cut off here while the members still exist.
    m_player->disconnect(this);
}

bool RecordingPlaybackController::hasCurrentItem() const
{
    return m_itemGeneration != 0 && !m_player->source().isEmpty();
}

std::optional<QString> RecordingPlaybackController::failureMessage() const
{
    if (!m_failure)
        return std::nullopt;
    return localizedMessage(*m_failure);
}

// The parameters are taken by value because the coroutine goes on using them after it has been
// suspended.
platform::Task<> RecordingPlaybackController::load(QUrl url, bool force, CancelToken token)
{
    const QString path = url.toLocalFile();
    const QFileInfo file(path);
    if (!url.isLocalFile() || !file.isFile() || !file.isReadable()) {
        fail(RecordingPlaybackFailure::missingFile, m_generation);
        co_return;
    }
    // While the same url is still being inspected there is no current item yet, so a second call
    // starts over instead of returning here. After a failure m_loadedURL is empty, which lets the
    // same file be tried again.
    if (!force && m_loadedURL == url && hasCurrentItem())
        co_return;

    reset();
    // Must be read after reset(), which raises the number. From generation 1 this load gets 2; if
    // another load makes it 3 during the wait, this one finds 2 != 3 and leaves.
    const quint64 myGeneration = m_generation;
    m_loadedURL = url;
    setFailure(std::nullopt);
    m_underlyingError.reset();
    setLoading(true);

    // Before the player sees the file: does it hold a picture we can decode?
    QPointer<RecordingPlaybackController> self(this);
    // Awaited from a local: GCC 12 may destroy temporaries of an awaited
    // full-expression twice.
    platform::Task<Expected<MovieInfo>> inspecting = FrameGrabber::inspect(path, token);
    Expected<MovieInfo> info = co_await std::move(inspecting);
    // The controller may have been deleted during the wait, so this test comes before any use of a
    // member.
    if (!self)
        co_return;
    if (token.isCancelled() || (!info && info.error().isCancellation())) {
        // A cancelled load that has been superseded must not reset, as that would empty the player
        // of the newer one.
        if (myGeneration == m_generation)
            reset();
        co_return;
    }
    if (myGeneration != m_generation)
        co_return;
    if (!info) {
        fail(RecordingPlaybackFailure::invalidMedia, myGeneration, info.error().message);
        co_return;
    }
    if (!info->hasVideo) {
        fail(RecordingPlaybackFailure::invalidMedia, myGeneration);
        co_return;
    }

    // isLoading stays true until the player reports the movie loaded.
    m_itemGeneration = myGeneration;
    m_player->setSource(url);
    emit currentItemChanged();
    // A status reached earlier sends no new signal, so the present one is fed in by hand. If
    // setSource already led to a failure, m_itemGeneration is 0 again and this does nothing.
    handleStatusChange(m_player->mediaStatus());
}

void RecordingPlaybackController::reset()
{
    // Raised first, so that signals caused by pausing and emptying the player below no longer
    // match and are dropped.
    ++m_generation;
    const bool hadItem = hasCurrentItem();
    m_itemGeneration = 0;
    m_player->pause();
    m_player->setSource(QUrl());
    m_loadedURL.reset();
    setLoading(false);
    if (hadItem)
        emit currentItemChanged();
}

void RecordingPlaybackController::fail(
    RecordingPlaybackFailure failure, quint64 generation, std::optional<QString> error)
{
    if (generation != m_generation)
        return;
    // This also raises the generation, so when the player reports one fault both as an error and
    // as InvalidMedia, only the first report is recorded.
    reset();
    // Stored before setFailure, so that listeners to failureChanged already read the matching
    // text.
    m_underlyingError = std::move(error);
    setFailure(failure);
}

void RecordingPlaybackController::handleStatusChange(QMediaPlayer::MediaStatus status)
{
    if (m_itemGeneration == 0 || m_itemGeneration != m_generation)
        return;
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
        setLoading(false);
        break;
    case QMediaPlayer::InvalidMedia:
        fail(RecordingPlaybackFailure::playback, m_itemGeneration, m_player->errorString());
        break;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::StalledMedia:
        break;
    }
}

void RecordingPlaybackController::handleError(QMediaPlayer::Error error, const QString& text)
{
    if (error == QMediaPlayer::NoError || m_itemGeneration == 0 || m_itemGeneration != m_generation)
        return;
    fail(RecordingPlaybackFailure::playback, m_itemGeneration, text);
}

void RecordingPlaybackController::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

void RecordingPlaybackController::setFailure(std::optional<RecordingPlaybackFailure> failure)
{
    if (m_failure == failure)
        return;
    m_failure = failure;
    emit failureChanged();
}

} // namespace lunavek
