/*
 * Holds the screen shown before a session and keeps its controls in step with the choices in a
 * PreparationModel. The build functions each return one block of widgets, and the show functions
 * each cover one part of what is displayed, so a single change can refresh just that part. The
 * blocks and labels are kept as members because texts, colours and values have to be renewed after
 * construction. The public accessors hand out these same pointers.
 */
#pragma once

#include "prompter/PreparationModel.h"
#include "ui/NavigationStack.h"
#include "ui/VelmoraWidget.h"

#include <QtWidgets/QWidget>

#include <memory>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QShortcut;

namespace lunavek {

// Forward declarations are enough here because the header uses these types only through pointers
// and a shared_ptr. Code that calls into a returned widget has to include that widget's own
// header.
class ParagraphView;
class PermissionRecoveryCard;
class ReadableWidthContainer;
class ScriptItem;
class SegmentedPicker;
class SteppedSlider;
class SwitchToggle;
class VelmoraOperationError;
class VelmoraPrimaryButton;

// The screen before a prompter session ("开始之前"): a dark preview of the
// script at the chosen size beside (or, on narrow windows, above) the
// choices of mode, scrolling, recognition language, speed and text size,
// and a bar at the bottom that starts the session (Ctrl+Return). Every
// choice goes straight into the script; the start saves the store and lays
// the session over the window.
class PreparationView : public VelmoraWidget, public NavigationPageEvents {
    Q_OBJECT
public:
    using Services = PreparationModel::Services;

    // From this width on, preview and choices stand side by side.
    static constexpr int sideBySideMinimumWidth = 800;
    // Beside a settings column of 330, a width of 800 leaves at most 470 for the preview, before
    // margins and spacing.
    static constexpr int settingsColumnWidth = 330;
    static constexpr int readableWidth = 1120;

    PreparationView(std::shared_ptr<ScriptItem> script, Services services, QWidget* parent = nullptr);

    PreparationModel* model() const { return m_model; }
    // The class has no script member of its own, so the reference points at a pointer held
    // elsewhere. Copy the shared_ptr to keep the script beyond the view's life.
    const std::shared_ptr<ScriptItem>& script() const;

    bool isSideBySide() const { return m_sideBySide; }
    // The widget accessors return plain pointers without handing over ownership. The class
    // declares no destructor, so the widgets are left to Qt's parent ownership and callers must
    // not delete them.
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* previewCard() const { return m_previewCard; }
    ParagraphView* previewText() const { return m_previewText; }
    QLabel* previewSizeLabel() const { return m_previewSize; }
    QWidget* settingsColumn() const { return m_settingsColumn; }
    SegmentedPicker* modePicker() const { return m_modePicker; }
    SwitchToggle* voiceFollowingSwitch() const { return m_voiceSwitch; }
    QWidget* languageBlock() const { return m_languageBlock; }
    SegmentedPicker* languagePicker() const { return m_languagePicker; }
    QWidget* languageWarning() const { return m_languageWarning; }
    QLabel* languageHintLabel() const { return m_languageHint; }
    QWidget* speedBlock() const { return m_speedBlock; }
    SteppedSlider* speedSlider() const { return m_speedSlider; }
    QLabel* speedValueLabel() const { return m_speedValue; }
    SteppedSlider* fontSizeSlider() const { return m_fontSizeSlider; }
    QLabel* fontSizeValueLabel() const { return m_fontSizeValue; }
    PermissionRecoveryCard* permissionCard() const { return m_permissionCard; }
    QWidget* launchBar() const { return m_launchBar; }
    QLabel* modeLabel() const { return m_modeLabel; }
    VelmoraPrimaryButton* launchButton() const { return m_launchButton; }
    VelmoraOperationError* operationError() const { return m_operationError; }

protected:
    void retranslate() override;
    void applyColors() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPreviewCard();
    QWidget* buildSettingsColumn();
    QWidget* buildModeSection();
    QWidget* buildScrollingSection();
    QWidget* buildLanguageBlock();
    QWidget* buildSizeSection();
    QWidget* buildLaunchBar();

    void updateLayout();
    void showPreview();
    void showScrolling();
    void showLanguageHint();
    void showSpeed();
    void showFontSize();
    void showMode();
    void showPermissionCard();
    void showLaunchEnabled();
    void launch();

    // Unlike the pointers below, this one has no default value, so the constructor has to set it
    // before model() or any show function reads it.
    PreparationModel* m_model;
    bool m_sideBySide = false;
    // A false m_sideBySide can mean stacked or not laid out yet; this second flag tells the two
    // apart.
    bool m_layoutChosen = false;
    QScrollArea* m_scroll = nullptr;
    ReadableWidthContainer* m_readable = nullptr;
    QBoxLayout* m_columns = nullptr;
    QWidget* m_previewCard = nullptr;
    QLabel* m_previewTitle = nullptr;
    QLabel* m_previewIcon = nullptr;
    QLabel* m_previewSize = nullptr;
    ParagraphView* m_previewText = nullptr;
    QWidget* m_hints = nullptr;
    QWidget* m_settingsColumn = nullptr;
    QLabel* m_modeTitle = nullptr;
    SegmentedPicker* m_modePicker = nullptr;
    QLabel* m_scrollingTitle = nullptr;
    SwitchToggle* m_voiceSwitch = nullptr;
    QLabel* m_voiceCaption = nullptr;
    QWidget* m_languageDivider = nullptr;
    QWidget* m_languageBlock = nullptr;
    QLabel* m_languageTitle = nullptr;
    SegmentedPicker* m_languagePicker = nullptr;
    QWidget* m_languageWarning = nullptr;
    QLabel* m_languageWarningIcon = nullptr;
    QLabel* m_languageWarningText = nullptr;
    QLabel* m_languageHint = nullptr;
    QWidget* m_speedBlock = nullptr;
    QLabel* m_speedTitle = nullptr;
    QLabel* m_speedValue = nullptr;
    SteppedSlider* m_speedSlider = nullptr;
    QLabel* m_fontSizeTitle = nullptr;
    QLabel* m_fontSizeValue = nullptr;
    SteppedSlider* m_fontSizeSlider = nullptr;
    PermissionRecoveryCard* m_permissionCard = nullptr;
    QWidget* m_launchBar = nullptr;
    QLabel* m_modeIcon = nullptr;
    QLabel* m_modeLabel = nullptr;
    VelmoraPrimaryButton* m_launchButton = nullptr;
    // Two shortcuts are kept because Qt treats the main Return key and the keypad's Enter as
    // different keys.
    QShortcut* m_launchShortcut = nullptr;
    QShortcut* m_launchEnterShortcut = nullptr;
    VelmoraOperationError* m_operationError = nullptr;
};

} // namespace lunavek
