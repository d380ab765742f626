#pragma once

#include "recordings/RecordingDetailSheet.h"
#include "recordings/RecordingDetailView.h"
#include "ui/NavigationStack.h"
#include "ui/RootTab.h"

#include <QKeySequence>
#include <QPointer>

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListView;
class QScrollArea;
class QVBoxLayout;

namespace lunavek {

class CompactRecordingCard;
class DateClock;
class HomeDashboardController;
class ParagraphView;
class RecordingDetailSheet;
class RecordingFileMonitor;
class RecordingItem;
class ScriptItem;
class ScriptListModel;
class VelmoraBadge;
class VelmoraCardModifier;
class VelmoraMetric;
class VelmoraOperationError;
class VelmoraPrimaryButton;
class VelmoraSectionHeader;
class VelmoraUndoBanner;
class VisibleTicker;

namespace platform {
class FileReveal;
class ModelContext;
class Scheduler;
} // namespace platform

// The screen of the "工作室" tab: a greeting with the new-script button, the
// number of scripts and of videos, the script to pick up again (or, with
// none, a welcome) beside a panel of tips and shortcuts where the width
// allows, the latest scripts, and the newest video, whose card opens its
// detail sheet. A video moved to the recently deleted area from that sheet
// can be brought back for 5 seconds. It follows the library live, whatever
// window changes it.
class HomeView : public QWidget, public NavigationPageEvents {
    Q_OBJECT
public:
    struct Services {
        platform::ModelContext* context = nullptr;
        RecordingFileMonitor* recordingFiles = nullptr;
        platform::Scheduler* scheduler = nullptr; // the Qt event loop's when null
        const DateClock* clock = nullptr; // the system's when null
        platform::FileReveal* fileReveal = nullptr; // the desktop's when null
    };
    struct Actions {
        // Opens a script in the editor.
        std::function<void(const std::shared_ptr<ScriptItem>&)> openScript;
        // Opens the screen before a prompter session on a script.
        std::function<void(const std::shared_ptr<ScriptItem>&)> openPreparation;
        // Creates a new draft and opens it.
        std::function<void()> newScript;
        // Shows another tab of the window.
        std::function<void(RootTab)> selectTab;
        // The keys of the menu's new-script and save commands, read whenever
        // the screen shows, so the hints say what the menu does.
        std::function<QKeySequence()> newScriptKeys;
        std::function<QKeySequence()> saveKeys;
    };

    // From this width of the column on, the continue card has the side
    // panel beside it.
    static constexpr int continueCardMinimumWidth = 330;
    static constexpr int sidePanelWidth = 260;
    static constexpr int continueRowSpacing = 20;
    static constexpr int wideColumnWidth = continueCardMinimumWidth + continueRowSpacing + sidePanelWidth;

    HomeView(Services services, Actions actions, QWidget* parent = nullptr);
    ~HomeView() override;

    HomeDashboardController& controller() const { return *m_controller; }

    void selectTab(RootTab tab);
    // Presents the detail sheet of a take (one at a time).
    void openRecording(const std::shared_ptr<RecordingItem>& recording);

    // The parts, for tests.
    QScrollArea* scrollArea() const { return m_scroll; }
    QString headingText() const;
    VelmoraPrimaryButton* newScriptButton() const { return m_newScript; }
    VelmoraMetric* scriptsMetric() const { return m_scriptsMetric; }
    VelmoraMetric* recordingsMetric() const { return m_recordingsMetric; }
    bool isShowingContinueCard() const;
    bool isShowingWelcomeCard() const;
    bool isShowingSidePanel() const;
    QWidget* continueCard() const { return m_continueCard; }
    QWidget* welcomeCard() const { return m_welcomeCard; }
    QWidget* sidePanel() const { return m_sidePanel; }
    QString continueTitleText() const;
    QString continuePreviewText() const;
    // The most characters of the body the continue card's preview is given.
    static constexpr qsizetype continuePreviewLimit = 1000;
    VelmoraPrimaryButton* continueButton() const { return m_continueButton; }
    VelmoraPrimaryButton* welcomeButton() const { return m_welcomeButton; }
    // The key texts of the shortcut lines, in order.
    QStringList shortcutKeyTexts() const;
    VelmoraSectionHeader* recentHeader() const { return m_recentHeader; }
    QListView* recentList() const { return m_recentList; }
    ScriptListModel* recentModel() const { return m_recentModel; }
    bool isShowingRecentHint() const;
    bool isShowingNewestVideo() const;
    VelmoraSectionHeader* videoHeader() const { return m_videoHeader; }
    CompactRecordingCard* newestVideoCard() const { return m_videoCard; }
    QWidget* newestVideoButton() const { return m_videoButton; }
    RecordingDetailSheet* detailSheet() const { return m_sheet; }
    VelmoraUndoBanner* undoBanner() const { return m_undoBanner; }
    VelmoraOperationError* operationErrorAlert() const { return m_operationError; }

    void pageShown() override;
    void pageAboutToHide() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHero();
    QWidget* buildContinueCard();
    QWidget* buildWelcomeCard();
    QWidget* buildSidePanel();
    QWidget* buildRecentScripts();
    void updateScripts();
    void updateRecordings();
    void updateContinueRow();
    void updateShortcuts();
    void updateUndoBanner();
    void placeBanner();
    void openRecentScript(const QModelIndex& index);
    void retranslate();
    void applyColors();

    Services m_services;
    Actions m_actions;
    HomeDashboardController* m_controller = nullptr;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_eyebrow = nullptr;
    QLabel* m_heading = nullptr;
    VelmoraPrimaryButton* m_newScript = nullptr;
    VelmoraMetric* m_scriptsMetric = nullptr;
    VelmoraMetric* m_recordingsMetric = nullptr;

    QWidget* m_continueRow = nullptr;
    QWidget* m_continueCard = nullptr;
    VelmoraBadge* m_continueBadge = nullptr;
    ParagraphView* m_continueTitle = nullptr;
    ParagraphView* m_continuePreview = nullptr;
    VelmoraPrimaryButton* m_continueButton = nullptr;
    std::shared_ptr<ScriptItem> m_continueScript;
    QWidget* m_welcomeCard = nullptr;
    QLabel* m_welcomeSymbol = nullptr;
    QLabel* m_welcomeTitle = nullptr;
    ParagraphView* m_welcomeMessage = nullptr;
    VelmoraPrimaryButton* m_welcomeButton = nullptr;
    QWidget* m_sidePanel = nullptr;
    QLabel* m_focusSymbol = nullptr;
    QLabel* m_focusTitle = nullptr;
    ParagraphView* m_panelMessage = nullptr;
    QWidget* m_panelDivider = nullptr;
    QList<QLabel*> m_shortcutNames;
    QList<QLabel*> m_shortcutKeys;
    QLabel* m_privacySymbol = nullptr;
    ParagraphView* m_privacyText = nullptr;
    bool m_wide = false;

    VelmoraSectionHeader* m_recentHeader = nullptr;
    VelmoraCardModifier* m_recentCard = nullptr;
    QListView* m_recentList = nullptr;
    ScriptListModel* m_recentModel = nullptr;
    VelmoraCardModifier* m_recentHint = nullptr;
    QLabel* m_recentHintSymbol = nullptr;
    ParagraphView* m_recentHintText = nullptr;

    VelmoraSectionHeader* m_videoHeader = nullptr;
    QWidget* m_videoButton = nullptr;
    CompactRecordingCard* m_videoCard = nullptr;

    QPointer<RecordingDetailSheet> m_sheet;
    VelmoraUndoBanner* m_undoBanner = nullptr;
    VelmoraOperationError* m_operationError = nullptr;
    VisibleTicker* m_ageTicker = nullptr;
};

} // namespace lunavek
