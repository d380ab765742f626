#pragma once

#include "platform/async/Coro.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QUrl>

#include <memory>
#include <optional>

namespace lunavek {

// First-frame pictures of the takes, keyed by the movie's URL and the
// recordings folder's revision: a new revision generates every picture anew,
// while views of one take at one revision (a row and the home card, a list
// that rebuilds its rows) share one decoding. A failed decoding is kept as a
// null image. Only the newest revision of each movie is kept. Main thread only.
class ThumbnailCache {
public:
    // Pictures are scaled down to fit this box.
    static constexpr QSize kMaximumSize{360, 360};

    ThumbnailCache() = default;
    static ThumbnailCache& shared();

    // The finished picture, if this request has been generated already (a
    // null image when the file gave none).
    std::optional<QImage> cached(const QUrl& url, int revision) const;
    // The picture for the request, generated off the main thread once and
    // shared with every other caller of the same request.
    platform::Task<QImage> thumbnail(QUrl url, int revision);

    // How many decodings were started; lets tests see that requests share.
    int generationCount() const { return m_generations; }
    // How many decodings are still running.
    int pendingCount() const;
    void clear();

private:
    struct Entry;
    struct Key {
        QUrl url;
        int revision = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.url, key.revision); }

    void forgetOtherRevisions(const QUrl& url, int revision);

    QHash<Key, std::shared_ptr<Entry>> m_entries;
    int m_generations = 0;
};

} // namespace lunavek
