#pragma once

#include "ui/VelmoraWidget.h"

class QLabel;

namespace lunavek {

class BusyIndicator;
class PrompterSessionModel;
class SessionLabel;
class VelmoraPrimaryButton;

// The overlay of start-up and the countdown: while preparing, a white
// spinner over what the session waits for (the speech status with voice
// following, "正在准备…" otherwise); during the countdown, the number in
// large light digits over "调整状态，准备开始".
class SessionCountdownOverlay : public VelmoraWidget {
    Q_OBJECT
public:
    explicit SessionCountdownOverlay(PrompterSessionModel& model, QWidget* parent = nullptr);

    BusyIndicator* spinner() const { return m_spinner; }
    SessionLabel* statusLine() const { return m_status; }
    SessionLabel* number() const { return m_number; }
    SessionLabel* hint() const { return m_hint; }

protected:
    void retranslate() override;

private:
    void sync();

    PrompterSessionModel& m_model;
    BusyIndicator* m_spinner;
    SessionLabel* m_status;
    SessionLabel* m_number;
    SessionLabel* m_hint;
};

// The overlay of a paused session: the pause symbol, "已暂停" and the
// "继续" button, which resumes.
class SessionPausedOverlay : public VelmoraWidget {
    Q_OBJECT
public:
    explicit SessionPausedOverlay(PrompterSessionModel& model, QWidget* parent = nullptr);

    VelmoraPrimaryButton* resumeButton() const { return m_resume; }

protected:
    void retranslate() override;

private:
    SessionLabel* m_title;
    VelmoraPrimaryButton* m_resume;
};

// While the take is saved: a white spinner over "正在保存视频…".
class SessionSavingIndicator : public VelmoraWidget {
    Q_OBJECT
public:
    explicit SessionSavingIndicator(QWidget* parent = nullptr);

    SessionLabel* label() const { return m_label; }

protected:
    void retranslate() override;

private:
    SessionLabel* m_label;
};

} // namespace lunavek
