#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Coro.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QUrl>

#include <memory>
#include <optional>

namespace lunavek {

// First-frame pictures of the takes, keyed by the movie's URL and a version
// of it (the recordings folder's revision, or a stamp of the file itself): a
// new version generates the picture anew, while views of one take at one
// version (a list row and the home card) share one decoding. A failed
// decoding is kept as a null image. Only the newest version of each movie is
// kept, and the pictures together stay within a memory budget: the least
// recently shown go first. Main thread only.
class ThumbnailCache {
public:
    // Pictures are scaled down to fit this box.
    static constexpr QSize kMaximumSize { 360, 360 };
    // About 110 pictures of a 16:9 movie; a screenful of rows needs a dozen.
    static constexpr qint64 kDefaultBudgetBytes = 32ll * 1024 * 1024;

    ThumbnailCache() = default;
    static ThumbnailCache& shared();

    // The finished picture, if this request has been generated already (a
    // null image when the file gave none). Counts as the picture being shown.
    std::optional<QImage> cached(const QUrl& url, qint64 version);
    // The picture for the request, generated off the main thread once and
    // shared with every other caller of the same request. A cancelled token
    // stops a decoding that has not finished (its picture is not kept) and
    // yields a null image.
    platform::Task<QImage> thumbnail(
        QUrl url, qint64 version, platform::CancelToken token = platform::CancelToken::none());

    // How many decodings were started; lets tests see that requests share.
    int generationCount() const { return m_generations; }
    // How many decodings are still running.
    int pendingCount() const;
    // Finished pictures kept, and the bytes they hold.
    int pictureCount() const;
    qint64 pictureBytes() const { return m_bytes; }
    void setBudget(qint64 bytes);
    void clear();

private:
    struct Entry;
    struct Key {
        QUrl url;
        qint64 version = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.url, key.version); }

    void forgetOtherVersions(const QUrl& url, qint64 version);
    void erase(QHash<Key, std::shared_ptr<Entry>>::iterator it);
    void keepWithinBudget();

    QHash<Key, std::shared_ptr<Entry>> m_entries;
    int m_generations = 0;
    qint64 m_bytes = 0;
    qint64 m_budget = kDefaultBudgetBytes;
    quint64 m_uses = 0;
};

} // namespace lunavek
