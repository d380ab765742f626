/*
 * Turns stored integers into tabs, and tabs into title keys, translated titles and symbol names,
 * by plain lookups that keep no state.
 */
#include "ui/RootTab.h"

#include "platform/i18n/Localization.h"

namespace lunavek {

std::optional<RootTab> rootTabFromRawValue(int raw)
{
    // Compares with the listed tabs rather than casting, since a cast of 7 or -1 would give a
    // RootTab that none of the switches below handles.
    for (RootTab tab : allRootTabs) {
        if (int(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

RootTab rootTabOrHome(int raw)
{
    return rootTabFromRawValue(raw).value_or(RootTab::home);
}

QString rootTabTitleKey(RootTab tab)
{
    switch (tab) {
    case RootTab::home:
        return QStringLiteral(LUNAVEK_KEY("首页"));
    case RootTab::scripts:
        return QStringLiteral(LUNAVEK_KEY("文稿"));
    case RootTab::recordings:
        return QStringLiteral(LUNAVEK_KEY("视频"));
    case RootTab::settings:
        return QStringLiteral(LUNAVEK_KEY("设置"));
    }
    // Reached only by a value cast from outside the enumerators; the result is then a null string.
    return {};
}

QString rootTabTitle(RootTab tab, const QLocale& locale)
{
    return appLocalizedString(rootTabTitleKey(tab), locale);
}

QString rootTabSymbol(RootTab tab)
{
    switch (tab) {
    case RootTab::home:
        return QStringLiteral("house");
    case RootTab::scripts:
        return QStringLiteral("doc.text");
    case RootTab::recordings:
        return QStringLiteral("video");
    case RootTab::settings:
        return QStringLiteral("gearshape");
    }
    return {};
}

} // namespace lunavek
