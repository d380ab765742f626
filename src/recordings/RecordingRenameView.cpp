#include "recordings/RecordingRenameView.h"

#include "model/RecordingItem.h"
#include "recordings/RecordingAlerts.h"
#include "recordings/RecordingEdits.h"
#include "shell/Localization.h"

#include <QEvent>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

RecordingRenameView::RecordingRenameView(std::shared_ptr<RecordingItem> recording, platform::ModelContext& context,
                                         QWidget* parent)
    : QDialog(parent), m_recording(std::move(recording)), m_context(context)
{
    setMinimumSize(380, 160);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(16);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label = new QLabel(this);
    m_field = new QLineEdit(this);
    m_field->setText(m_recording->title());
    m_field->setMinimumWidth(240);
    m_label->setBuddy(m_field);
    form->addRow(m_label, m_field);
    column->addLayout(form);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(this);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    m_done = new QPushButton(this);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &RecordingRenameView::save);
    buttons->addWidget(m_done);
    column->addLayout(buttons);

    connect(m_field, &QLineEdit::textChanged, this, &RecordingRenameView::updateDone);
    retranslate();
    updateDone();
}

void RecordingRenameView::save()
{
    // Return reaches here through the default button, which is disabled
    // while the draft is blank.
    if (!canSaveRecordingTitle(m_field->text()))
        return;
    if (auto saved = renameRecording(*m_recording, m_field->text(), m_context); !saved) {
        setSaveError(saved.error().message);
        return;
    }
    accept();
}

void RecordingRenameView::setSaveError(std::optional<QString> message)
{
    m_saveError = std::move(message);
    if (m_alert) {
        m_alert->disconnect(this);
        m_alert->close();
        m_alert = nullptr;
    }
    if (!m_saveError)
        return;
    m_alert = openSaveFailedAlert(this, *m_saveError, [this] { m_saveError.reset(); });
}

void RecordingRenameView::updateDone()
{
    m_done->setEnabled(canSaveRecordingTitle(m_field->text()));
}

void RecordingRenameView::retranslate()
{
    setWindowTitle(appLocalizedString("重命名视频"));
    m_label->setText(appLocalizedString("视频标题"));
    m_cancel->setText(appLocalizedString("取消"));
    m_done->setText(appLocalizedString("完成"));
}

void RecordingRenameView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace lunavek
