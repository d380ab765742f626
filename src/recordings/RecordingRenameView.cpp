/*
 * Builds a modal form around one line edit and passes its text to renameRecording when the default
 * button is clicked. The predicate canSaveRecordingTitle links the parts: typing runs it to enable
 * or disable the button, and save() runs it again before writing. The outcome of the rename either
 * accepts the dialog or goes to setSaveError, which keeps the stored message and the alert window
 * in step.
 */
#include "recordings/RecordingRenameView.h"

#include "model/RecordingItem.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingAlerts.h"
#include "recordings/RecordingEdits.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraDialogWindow.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"

#include <QEvent>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

RecordingRenameView::RecordingRenameView(
    std::shared_ptr<RecordingItem> recording, platform::ModelContext& context, QWidget* parent)
    : QDialog(parent), m_recording(std::move(recording)), m_context(context)
{
    setDialogOfWindow(this);
    setMinimumSize(380, 160);
    setModal(true);
    // The selectors in the style sheet below match on this object name; with another name none of
    // those rules would apply.
    setObjectName(QStringLiteral("renameSheet"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(14);
    m_heading = new QLabel(this);
    m_heading->setFont(velmoraFont(VelmoraTextStyle::headline, QFont::DemiBold));
    m_heading->setAlignment(Qt::AlignCenter);
    column->addWidget(m_heading);

    // The grouped form: one labelled field on a card.
    auto* field = new QWidget;
    auto* form = new QHBoxLayout(field);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    m_label = new QLabel(field);
    m_field = new QLineEdit(field);
    m_field->setText(m_recording->title());
    m_field->setMinimumWidth(220);
    m_field->setFrame(false);
    m_label->setBuddy(m_field);
    form->addWidget(m_label);
    form->addWidget(m_field, 1);
    column->addWidget(new VelmoraCardModifier(field, 12, this));
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new QPushButton(this);
    // Push buttons in a dialog are auto-default, so a focused Cancel would become the default
    // button, take over Return and fall out of the :!default style rule.
    m_cancel->setAutoDefault(false);
    m_cancel->setMinimumHeight(34);
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    auto* done = new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("完成")), {}, this);
    done->setColor(VelmoraPalette::accentSolid());
    m_done = done;
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &RecordingRenameView::save);
    buttons->addWidget(m_done);
    column->addLayout(buttons);

    const QColor background = VelmoraPalette::background().resolved();
    const QColor hairline = VelmoraPalette::hairline().resolved();
    // The hairline is written as #AARRGGBB because the plain name() form drops the alpha channel.
    setStyleSheet(
        QStringLiteral("#renameSheet { background: %1; }"
                       "#renameSheet QLineEdit { background: transparent; padding: 4px 0; }"
                       "#renameSheet QPushButton:!default { background: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 0 16px; font-weight: 600; }")
            .arg(background.name(), VelmoraPalette::surface().resolved().name(), hairline.name(QColor::HexArgb)));

    connect(m_field, &QLineEdit::textChanged, this, &RecordingRenameView::updateDone);
    retranslate();
    // The title was filled in before textChanged was connected, so the button's first state has to
    // be set by hand.
    updateDone();
}

// This is a public method and can run without a click, hence its own test of the draft.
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

// The old alert is disconnected before it is closed, so that no slot bound to this dialog runs on
// its closing; the callback passed below could otherwise clear the message just stored. An empty
// message only takes the alert down.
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
    // Copies the window title, which therefore has to be set first.
    m_heading->setText(windowTitle());
    m_label->setText(appLocalizedString("视频标题"));
    m_cancel->setText(appLocalizedString("取消"));
}

void RecordingRenameView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace lunavek
