/*
 * Lets callers that ask for the same key share one decoding. The first one puts an unfinished
 * Entry in the table and runs the grab; later ones find it and await its completion, or copy the
 * picture if it is done. Finished pictures add to m_bytes, and the least recently used go when
 * that exceeds the budget.
 */
#include "recordings/ThumbnailCache.h"

#include "platform/async/ErrorKind.h"
#include "platform/media/FrameGrabber.h"

namespace lunavek {

using platform::Expected;
using platform::FrameGrabber;

struct ThumbnailCache::Entry {
    bool done = false;
    QImage image;
    quint64 lastUse = 0;
    platform::SharedCompletion completion;
};

ThumbnailCache& ThumbnailCache::shared()
{
    static ThumbnailCache cache;
    return cache;
}

std::optional<QImage> ThumbnailCache::cached(const QUrl& url, qint64 version)
{
    const auto it = m_entries.constFind(Key { url, version });
    if (it == m_entries.constEnd() || !(*it)->done)
        return std::nullopt;
    (*it)->lastUse = ++m_uses;
    return (*it)->image;
}

// Pending entries were never added to m_bytes, so only finished ones are subtracted. The waiting
// coroutines hold the Entry too, so it survives its removal.
void ThumbnailCache::erase(QHash<Key, std::shared_ptr<Entry>>::iterator it)
{
    if ((*it)->done)
        m_bytes -= (*it)->image.sizeInBytes();
    m_entries.erase(it);
}

void ThumbnailCache::forgetOtherVersions(const QUrl& url, qint64 version)
{
    // Keys are gathered first because erasing would invalidate the iterator of the walk.
    QList<Key> stale;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it.key().url == url && it.key().version != version)
            stale << it.key();
    }
    for (const Key& key : stale)
        erase(m_entries.find(key));
}

// With a budget of 100 and pictures of 60 (use 3) and 50 (use 7), the total of 110 drops the first
// and leaves 50. Pending entries are passed over.
void ThumbnailCache::keepWithinBudget()
{
    while (m_bytes > m_budget) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->done && (oldest == m_entries.end() || (*it)->lastUse < (*oldest)->lastUse))
                oldest = it;
        }
        if (oldest == m_entries.end())
            return;
        erase(oldest);
    }
}

platform::Task<QImage> ThumbnailCache::thumbnail(QUrl url, qint64 version, platform::CancelToken token)
{
    forgetOtherVersions(url, version);
    const Key key { url, version };
    std::shared_ptr<Entry> entry = m_entries.value(key);
    if (entry) {
        entry->lastUse = ++m_uses;
        // The entry outlives its place in the table: a newer version or the
        // budget may drop it while this caller waits.
        if (!entry->done)
            co_await entry->completion;
        co_return QImage(entry->image);
    }
    entry = std::make_shared<Entry>();
    entry->lastUse = ++m_uses;
    // Inserted before the first suspension, so a request arriving during the decoding finds it.
    m_entries.insert(key, entry);
    ++m_generations;
    const QString path = url.toLocalFile();
    platform::Task<Expected<QImage>> grabbing = FrameGrabber::firstFrame(path, kMaximumSize, token);
    Expected<QImage> image = co_await std::move(grabbing);
    const bool cancelled = !image && image.error().kind == platform::ErrorKind::cancelled;
    entry->image = image ? *image : QImage();
    entry->done = true;
    entry->completion.complete();
    // Looked up afresh: while this coroutine was suspended, the entry may have been dropped or
    // replaced by another under the same key.
    const auto it = m_entries.find(key);
    if (it != m_entries.end() && *it == entry) {
        if (cancelled) {
            // Not a picture of the file: asked again, it is decoded again.
            m_entries.erase(it);
        } else {
            m_bytes += entry->image.sizeInBytes();
            keepWithinBudget();
        }
    }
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

int ThumbnailCache::pictureCount() const
{
    int pictures = 0;
    for (const auto& entry : m_entries)
        pictures += entry->done ? 1 : 0;
    return pictures;
}

void ThumbnailCache::setBudget(qint64 bytes)
{
    m_budget = bytes;
    keepWithinBudget();
}

// Decodings still running find their entry gone and add no bytes.
void ThumbnailCache::clear()
{
    m_entries.clear();
    m_bytes = 0;
}

} // namespace lunavek
