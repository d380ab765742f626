/*
 * Answers questions about single code points from ICU's property data and finds where
 * user-perceived characters start in UTF-16 text. The property tests keep no state, while the
 * boundary search borrows one break iterator per thread and detaches it from the text before a
 * successful return.
 */
#include "platform/i18n/UnicodeProperties.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <cstdint>
#include <memory>

namespace lunavek {

namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// Opening a character break iterator loads its rules; keep one per thread.
UBreakIterator* characterIterator()
{
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            ubrk_close(it);
            it = nullptr;
        }
        // A failed opening is kept as null, so the thread does not try again and
        // appendCharacterStarts() keeps returning false there.
        return std::unique_ptr<UBreakIterator, BreakIteratorCloser>(it);
    }();
    return iterator.get();
}

} // namespace

bool isAlphabeticOrNumeric(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) || isNumeric(c);
}

bool isNumeric(char32_t c)
{
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool mayStayComposed(char32_t c)
{
    // Maybe passes as well: the combining acute accent U+0301 is accepted, although it may merge
    // with a letter before it.
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NFC_QUICK_CHECK) != UNORM_NO;
}

bool joinsNoNeighbour(char32_t c)
{
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_OTHER:
    case U_GCB_CONTROL:
    case U_GCB_CR:
    case U_GCB_LF:
        return true;
    default:
        return false;
    }
}

bool isUnicodeWhiteSpace(char32_t c)
{
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool appendCharacterStarts(QStringView text, std::vector<qsizetype>& out)
{
    // ICU counts in int32_t, so longer text is refused before the cast below could cut its length.
    UBreakIterator* it = text.size() <= INT32_MAX ? characterIterator() : nullptr;
    if (!it)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(it, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return false;
    // For "e", U+0301, "a" this appends 0 and 2; the final boundary 3 equals the size and is left
    // out. Empty text appends nothing and still succeeds.
    for (int32_t b = ubrk_first(it); b != UBRK_DONE && b < text.size(); b = ubrk_next(it))
        out.push_back(b);
    // Leave no pointer to this text behind in the shared iterator.
    ubrk_setText(it, nullptr, 0, &status);
    return true;
}

} // namespace lunavek
