#pragma once

#include "recordings/RecordingDetailView.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace lunavek {

// The sheet that shows one take: a title bar with "关闭" (Escape) and
// "重命名" over RecordingDetailView. After a successful move to the recently
// deleted area it calls onMovedToRecentlyDeleted, then closes.
class RecordingDetailSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize { 720, 540 };
    static constexpr QSize kIdealSize { 980, 680 };

    RecordingDetailSheet(std::shared_ptr<RecordingItem> recording, RecordingDetailView::Services services,
        std::function<void(const std::shared_ptr<RecordingItem>&)> onMovedToRecentlyDeleted = {},
        QWidget* parent = nullptr);

    RecordingDetailView* detailView() const { return m_detail; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* renameButton() const { return m_rename; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void applyColors();

    RecordingDetailView* m_detail = nullptr;
    QWidget* m_bar = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_rename = nullptr;
};

} // namespace lunavek
