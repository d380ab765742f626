#pragma once

#include "ui/RootTab.h"
#include "ui/VelmoraWidget.h"

#include <QHash>

#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace lunavek {

// The sidebar of a main window: the studio section (home, scripts,
// recordings, the last two with their counts), the settings row, and the
// footer naming the local workspace. Its selection is never empty: a gesture
// that clears it leaves the tab selected.
class RootSidebar : public VelmoraWidget {
    Q_OBJECT
public:
    explicit RootSidebar(QWidget* parent = nullptr);

    RootTab selectedTab() const { return m_selected; }
    // Shows tab as selected without announcing it.
    void setSelectedTab(RootTab tab);
    // The count shown on a row (scripts and recordings only).
    void setCount(RootTab tab, qint64 count);
    std::optional<qint64> count(RootTab tab) const;
    // The count as shown: the system's number format.
    QString countText(RootTab tab) const;

    QListWidget* list() const { return m_list; }
    // The row of a tab.
    QListWidgetItem* item(RootTab tab) const;

    static constexpr int minimumWidth = 180;
    static constexpr int idealWidth = 210;
    static constexpr int maximumWidth = 260;

signals:
    // The user picked a tab (clicking, keyboard).
    void tabSelected(lunavek::RootTab tab);

protected:
    void retranslate() override;
    void applyColors() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void selectionChanged();

    QListWidget* m_list;
    QListWidgetItem* m_header;
    QHash<RootTab, QListWidgetItem*> m_items;
    QHash<RootTab, qint64> m_counts;
    RootTab m_selected = RootTab::home;
    QLabel* m_brand;
    QLabel* m_workspaceIcon;
    QLabel* m_workspace;
    bool m_updating = false;
};

} // namespace lunavek
