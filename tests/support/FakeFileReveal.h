#pragma once

#include "platform/desktop/FileReveal.h"

#include <QList>
#include <QUrl>

namespace lunavek::test {

// Records what would have been handed to the desktop, and answers as told.
class FakeFileReveal final : public platform::FileReveal {
public:
    void revealInFileManager(const QUrl& file, Completion done = {}) override
    {
        revealed << file;
        if (done)
            done(!failReveal);
    }
    void openWithDefaultApplication(const QUrl& file, Completion done = {}) override
    {
        opened << file;
        if (done)
            done(!failOpen);
    }
    void copyToClipboard(const QUrl& file) override { copied << file; }

    // Whether the desktop answers as if nothing took the file.
    bool failReveal = false;
    bool failOpen = false;
    QList<QUrl> revealed;
    QList<QUrl> opened;
    QList<QUrl> copied;
};

} // namespace lunavek::test
