#pragma once

#include "prompter/SessionChromeStyle.h"
#include "ui/VelmoraWidget.h"

namespace lunavek {

class LevelBar;
class ParagraphView;
class PrompterSessionModel;
class ReadableWidthContainer;
class SessionControlBar;

// What the lower part of the stage carries while reading or paused, top to
// bottom and 8 points apart: the notice that voice following fell back to
// fixed speed (with its retry button when the script follows the voice),
// the speech status panel while voice following reads (the microphone
// meter, then what was recognised, on at most two lines and losing its
// oldest words first), and the control bar.
class SessionReadingOverlay : public VelmoraWidget {
    Q_OBJECT
public:
    explicit SessionReadingOverlay(PrompterSessionModel& model, QWidget* parent = nullptr);

    QWidget* fallbackNotice() const { return m_notice; }
    ParagraphView* fallbackText() const { return m_noticeText; }
    SessionBorderedButton* retryButton() const { return m_retry; }
    QWidget* speechStatusPanel() const { return m_speechPlace; }
    SessionLabel* microphoneSymbol() const { return m_micSymbol; }
    LevelBar* microphoneLevel() const { return m_level; }
    SessionLabel* speechStatusLine() const { return m_speechStatus; }
    ParagraphView* recognizedTextLine() const { return m_recognized; }
    SessionControlBar* controlBar() const { return m_bar; }

protected:
    void retranslate() override;

private:
    void sync();
    void syncSpeech();

    PrompterSessionModel& m_model;
    QWidget* m_notice;
    ParagraphView* m_noticeText;
    SessionBorderedButton* m_retry;
    SessionPanel* m_speechPanel;
    SessionLabel* m_micSymbol;
    LevelBar* m_level;
    SessionLabel* m_speechStatus;
    ParagraphView* m_recognized;
    SessionControlBar* m_bar;
    QWidget* m_speechPlace = nullptr; // the panel, at most as wide as the bar
    QWidget* m_noticeField = nullptr;
    ReadableWidthContainer* m_noticePlace = nullptr;
};

} // namespace lunavek
