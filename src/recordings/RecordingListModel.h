#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

namespace lunavek {

class RecordingItem;

// The takes a list shows, one row each, in the order given. Handing it a new
// list changes only what differs: rows that left are removed, rows that came
// are inserted where they belong, and rows whose title or length changed are
// reported changed; the other rows (and the view's place, hover and keyboard
// position among them) stay untouched. Only a reordering of kept rows (a
// sort key that changed) resets the whole list. Main thread only.
class RecordingListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        RecordingRole = Qt::UserRole + 1, // the record, as a RecordingItem*
        DurationRole, // seconds, double
        CreatedAtRole, // QDateTime
        FileUrlRole, // QUrl of the movie
    };
    using Recordings = std::vector<std::shared_ptr<RecordingItem>>;

    explicit RecordingListModel(QObject* parent = nullptr);
    ~RecordingListModel() override;

    void setRecordings(const Recordings& recordings);
    const Recordings& recordings() const { return m_rows; }
    std::shared_ptr<RecordingItem> recordingAt(int row) const;
    int rowOf(const QUuid& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Shown {
        QString title;
        double duration = 0;
    };
    static Shown shownOf(const RecordingItem& recording);

    Recordings m_rows;
    std::vector<Shown> m_shown;
};

} // namespace lunavek
