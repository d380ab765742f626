#pragma once

#include "recordings/RecordingDetailSheet.h"
#include "recordings/RecordingDetailView.h"
#include "recordings/RecordingRenameView.h"
#include "ui/NavigationStack.h"
#include "ui/RootTab.h"

#include <QPointer>

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace lunavek {

class DateClock;
class RecordingFileMonitor;
class RecordingItem;
class RecordingLibraryController;
class RecordingListModel;
class RecordingListView;
class VelmoraEmptyState;
class VelmoraOperationError;
class VelmoraUndoBanner;

namespace platform {
class FileReveal;
class ModelContext;
class Scheduler;
} // namespace platform

// The screen of the "视频" tab: the live takes whose movie exists, newest
// first, searchable by title; each opens its detail sheet, and its context
// menu renames it, shows it in the file manager or moves it to the recently
// deleted area, with a 5-second undo. Takes whose movie was removed outside
// the program are counted at the bottom and can be moved away in one step.
class RecordingLibraryView : public QWidget, public NavigationPageEvents {
    Q_OBJECT
public:
    struct Services {
        platform::ModelContext* context = nullptr;
        RecordingFileMonitor* recordingFiles = nullptr;
        platform::Scheduler* scheduler = nullptr; // the Qt event loop's when null
        const DateClock* clock = nullptr; // the system's when null
        platform::FileReveal* fileReveal = nullptr; // the desktop's when null
    };

    static constexpr int kListMaxWidth = 1120;

    // selectTab switches the window's tab.
    RecordingLibraryView(Services services, std::function<void(RootTab)> selectTab, QWidget* parent = nullptr);
    ~RecordingLibraryView() override;

    RecordingLibraryController& controller() const { return *m_controller; }

    void openRecording(const std::shared_ptr<RecordingItem>& recording);
    void renameRecording(const std::shared_ptr<RecordingItem>& recording);
    void revealInFileManager(const std::shared_ptr<RecordingItem>& recording);
    // The empty state's action: the scripts tab.
    void showScripts();

    // The context menu of a row as it would be built now: rename, reveal
    // (only while the movie exists) and the move.
    QMenu* buildContextMenu(int row, QWidget* parent);

    // What is on show, for tests.
    RecordingListView* listView() const { return m_list; }
    RecordingListModel* listModel() const { return m_model; }
    int rowCount() const;
    // The titles of the rows as shown.
    QStringList rowTitles() const;
    // Whether the row's picture is decoded and on show.
    bool isShowingThumbnail(int row) const;
    QLineEdit* searchField() const { return m_search; }
    VelmoraEmptyState* emptyState() const;
    bool isShowingEmptyState() const;
    bool isShowingSearchUnavailable() const;
    QString emptyStateTitle() const;
    bool isShowingMissingBar() const;
    QString missingBarText() const;
    QPushButton* removeStaleButton() const { return m_removeStale; }
    QWidget* missingBar() const { return m_missingBar; }
    QLabel* titleLabel() const { return m_title; }
    VelmoraUndoBanner* undoBanner() const { return m_undoBanner; }
    VelmoraOperationError* operationErrorAlert() const { return m_operationError; }
    RecordingDetailSheet* detailSheet() const { return m_detailSheet; }
    RecordingRenameView* renameSheet() const { return m_renameSheet; }

    void pageShown() override;
    void pageAboutToHide() override;

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateList();
    void updateOverlays();
    void updateUndoBanner();
    void placeOverlays();
    void retranslate();
    void applyColors();
    RecordingDetailView::Services detailServices() const;

    Services m_services;
    std::function<void(RootTab)> m_selectTab;
    RecordingLibraryController* m_controller = nullptr;
    QLabel* m_title = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_searchIcon = nullptr;
    QWidget* m_listCard = nullptr;
    RecordingListView* m_list = nullptr;
    RecordingListModel* m_model = nullptr;
    QWidget* m_emptyHolder = nullptr;
    QWidget* m_searchUnavailable = nullptr;
    QLabel* m_searchUnavailableTitle = nullptr;
    QLabel* m_searchUnavailableMessage = nullptr;
    QLabel* m_searchUnavailableIcon = nullptr;
    VelmoraEmptyState* m_emptyState = nullptr;
    bool m_emptyForMissing = false;
    QString m_shownSearch; // the search the list shows the results of
    QWidget* m_bottom = nullptr;
    QWidget* m_missingBar = nullptr;
    QLabel* m_missingIcon = nullptr;
    QLabel* m_missingText = nullptr;
    QPushButton* m_removeStale = nullptr;
    VelmoraUndoBanner* m_undoBanner = nullptr;
    VelmoraOperationError* m_operationError = nullptr;
    QPointer<RecordingDetailSheet> m_detailSheet;
    QPointer<RecordingRenameView> m_renameSheet;
};

} // namespace lunavek
