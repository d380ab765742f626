#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace lunavek {

// The four tabs of a main window, in sidebar order. The selected tab travels
// as its integer raw value; any other value reads as home.
enum class RootTab : int {
    home = 0,
    scripts = 1,
    recordings = 2,
    settings = 3,
};

inline constexpr std::array<RootTab, 4> allRootTabs { RootTab::home, RootTab::scripts, RootTab::recordings,
    RootTab::settings };

std::optional<RootTab> rootTabFromRawValue(int raw);
// The tab for a stored value, home for anything that is no tab.
RootTab rootTabOrHome(int raw);
// The untranslated key of the tab's title.
QString rootTabTitleKey(RootTab tab);
QString rootTabTitle(RootTab tab, const QLocale& locale);
// The symbol name of the tab ("house", "doc.text", ...).
QString rootTabSymbol(RootTab tab);

} // namespace lunavek
