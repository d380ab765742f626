#include "recordings/ThumbnailCache.h"

#include "platform/media/FrameGrabber.h"

namespace lunavek {

using platform::Expected;
using platform::FrameGrabber;

struct ThumbnailCache::Entry {
    bool done = false;
    QImage image;
    platform::SharedCompletion completion;
};

ThumbnailCache& ThumbnailCache::shared()
{
    static ThumbnailCache cache;
    return cache;
}

std::optional<QImage> ThumbnailCache::cached(const QUrl& url, int revision) const
{
    const auto it = m_entries.constFind(Key{url, revision});
    if (it == m_entries.constEnd() || !(*it)->done)
        return std::nullopt;
    return (*it)->image;
}

void ThumbnailCache::forgetOtherRevisions(const QUrl& url, int revision)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it.key().url == url && it.key().revision != revision)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

platform::Task<QImage> ThumbnailCache::thumbnail(QUrl url, int revision)
{
    forgetOtherRevisions(url, revision);
    const Key key{url, revision};
    std::shared_ptr<Entry> entry = m_entries.value(key);
    if (entry) {
        // The entry outlives its place in the table: a newer revision may
        // drop it while this caller waits.
        if (!entry->done)
            co_await entry->completion;
        co_return QImage(entry->image);
    }
    entry = std::make_shared<Entry>();
    m_entries.insert(key, entry);
    ++m_generations;
    const QString path = url.toLocalFile();
    platform::Task<Expected<QImage>> grabbing = FrameGrabber::firstFrame(path, kMaximumSize);
    Expected<QImage> image = co_await std::move(grabbing);
    entry->image = image ? *image : QImage();
    entry->done = true;
    entry->completion.complete();
    // A copy: QCoro moves from a non-const lvalue handed to co_return, which
    // would empty the cached picture.
    co_return QImage(entry->image);
}

int ThumbnailCache::pendingCount() const
{
    int pending = 0;
    for (const auto& entry : m_entries)
        pending += entry->done ? 0 : 1;
    return pending;
}

void ThumbnailCache::clear()
{
    m_entries.clear();
}

} // namespace lunavek
