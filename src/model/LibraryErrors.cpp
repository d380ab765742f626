/*
 * Turns a store failure into one the user can read, by choosing a sentence from the failure's kind
 * and translating it.
 */
#include "model/LibraryErrors.h"

#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"

namespace lunavek {

namespace {

// The sentence for each kind of store failure; the kinds without one of
// their own share the general sentence.
const char* sentenceKey(platform::ErrorKind kind)
{
    using platform::ErrorKind;
    switch (kind) {
    case ErrorKind::diskFull:
        return LUNAVEK_KEY("磁盘已满，未能存储。内容都还在：请腾出一些空间后再试。");
    case ErrorKind::busy:
        return LUNAVEK_KEY("资料库正被另一个程序占用。内容都还在：请稍后再试。");
    case ErrorKind::readOnly:
        return LUNAVEK_KEY("资料库是只读的，无法写入。请检查它所在文件夹的权限。");
    case ErrorKind::io:
        return LUNAVEK_KEY("读写资料库时磁盘出错。请检查磁盘后再试。");
    case ErrorKind::corrupt:
        return LUNAVEK_KEY("资料库文件已损坏，无法读写。");
    case ErrorKind::constraint:
        return LUNAVEK_KEY("这项更改不符合资料库的规则，未能存储。");
    case ErrorKind::notFound:
        return LUNAVEK_KEY("这一项已不在资料库中，可能已在另一个 Lunavek 中被删除。");
    // Any kind without a case above lands here, so a kind added later still gets a sentence.
    default:
        return LUNAVEK_KEY("资料库出错，未能完成这项操作。");
    }
}

} // namespace

platform::Error wordedLibraryError(const platform::Error& error)
{
    if (error.isCancellation())
        return error;
    // The kind is carried over, so callers can still branch on it: diskFull stays diskFull, with a
    // new message and the old text behind it.
    return { error.kind, appLocalizedString(QString::fromUtf8(sentenceKey(error.kind))), error.logText() };
}

} // namespace lunavek
