#pragma once

#include <QPointer>
#include <QSize>
#include <QString>

#include <utility>
#include <vector>

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace lunavek {

class PrompterSessionModel;
class PrompterSessionView;
class SteppedSlider;
class SwitchToggle;

// The "提词显示" sheet over a running session: text size, reading position,
// guide and mirroring; the fixed scrolling speed while the session scrolls at
// a fixed speed; and, for a voice-following script, the button that switches
// between following the voice and scrolling at a fixed speed. Every control
// writes through the session at once and shows what the session holds, so a
// change made elsewhere (the control bar, a fallback) shows here too. It is
// window-modal and never runs an event loop of its own: the session's
// clock, recording and recogniser go on while it is open. "完成", Escape and
// the window manager's close all end it the same way; it saves nothing. It
// is dark whatever the desktop's appearance and speaks the interface
// language.
class DisplaySettingsSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize minimumSheetSize { 460, 520 };

    explicit DisplaySettingsSheet(PrompterSessionModel& model, QWidget* parent = nullptr);
    ~DisplaySettingsSheet() override;

    // The value texts of the three sliders, in the interface language.
    static QString fontSizeText(double size); // "32 pt"
    static QString speedText(double speed); // "44 pt/s"
    static QString readingPositionText(double ratio); // "距顶部 2%"

    // The pieces, for the session view's tests.
    QPushButton* doneButton() const { return m_done; }
    QWidget* textSection() const { return m_textSection; }
    QWidget* scrollSection() const { return m_scrollSection; }
    QWidget* followSection() const { return m_followSection; }
    SteppedSlider* fontSizeSlider() const { return m_fontSizeSlider; }
    SteppedSlider* readingPositionSlider() const { return m_positionSlider; }
    SteppedSlider* speedSlider() const { return m_speedSlider; }
    QLabel* fontSizeValue() const { return m_fontSizeValue; }
    QLabel* readingPositionValue() const { return m_positionValue; }
    QLabel* speedValue() const { return m_speedValue; }
    SwitchToggle* guideToggle() const { return m_guide; }
    SwitchToggle* mirrorToggle() const { return m_mirror; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* followModeButton() const { return m_followMode; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildTextSection();
    QWidget* buildScrollSection();
    QWidget* buildFollowSection();
    QWidget* section(const char* headerKey, QWidget* content);
    QLabel* keyedLabel(const char* key, QWidget* parent);
    QLabel* valueLabel(QWidget* parent);
    void connectModel();
    void retranslate();
    void updateValues();
    void updateSections();
    void reserveValueWidths();

    QPointer<PrompterSessionModel> m_model;
    QWidget* m_bar = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_done = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_textSection = nullptr;
    QWidget* m_scrollSection = nullptr;
    QWidget* m_followSection = nullptr;
    SteppedSlider* m_fontSizeSlider = nullptr;
    SteppedSlider* m_positionSlider = nullptr;
    SteppedSlider* m_speedSlider = nullptr;
    QLabel* m_fontSizeValue = nullptr;
    QLabel* m_positionValue = nullptr;
    QLabel* m_speedValue = nullptr;
    SwitchToggle* m_guide = nullptr;
    SwitchToggle* m_mirror = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_followMode = nullptr;
    std::vector<std::pair<QLabel*, QString>> m_keyedLabels;
};

// Shows the display settings sheet over the session view whenever its
// session's showDisplaySettings turns true, whichever control set it, and
// takes it away when it turns false; closing the sheet turns it false and
// hands the keys back to the session.
void installDisplaySettingsSheet(PrompterSessionView& view);

// The sheet open over a session view, or null.
DisplaySettingsSheet* displaySettingsSheetOf(const PrompterSessionView& view);

} // namespace lunavek
