/*
 * Matches old and new takes by id and turns the difference into row signals. setRecordings first
 * removes the rows that left, then checks that the rest kept their order, then inserts and
 * compares in one walk. m_shown runs parallel to m_rows, so an insertion, removal or reset has to
 * change both between its begin and end calls.
 */
#include "recordings/RecordingListModel.h"

#include "model/RecordingItem.h"

#include <QHash>
#include <QSet>
#include <QUrl>

namespace lunavek {

RecordingListModel::RecordingListModel(QObject* parent) : QAbstractListModel(parent) { }

RecordingListModel::~RecordingListModel() = default;

// Copies the values a row was last reported with. Records are shared and may change in place, so
// comparing the old pointer with the new could compare an object with itself.
RecordingListModel::Shown RecordingListModel::shownOf(const RecordingItem& recording)
{
    return { recording.title(), recording.duration() };
}

void RecordingListModel::setRecordings(const Recordings& recordings)
{
    QSet<QUuid> incoming;
    incoming.reserve(qsizetype(recordings.size()));
    for (const auto& r : recordings)
        incoming.insert(r->id());

    // Rows that left, in runs from the bottom up.
    for (int end = int(m_rows.size()) - 1; end >= 0;) {
        if (incoming.contains(m_rows[size_t(end)]->id())) {
            --end;
            continue;
        }
        int start = end;
        while (start > 0 && !incoming.contains(m_rows[size_t(start - 1)]->id()))
            --start;
        // Working from the bottom up keeps the smaller row numbers valid. When A B C D becomes A
        // D, end stops at 2, start walks back to 1, and rows 1 to 2 leave in one signal.
        beginRemoveRows({}, start, end);
        m_rows.erase(m_rows.begin() + start, m_rows.begin() + end + 1);
        m_shown.erase(m_shown.begin() + start, m_shown.begin() + end + 1);
        endRemoveRows();
        end = start - 1;
    }

    // The kept rows must stand in the new order; otherwise start afresh.
    size_t kept = 0;
    // A C against A B C counts 2 and passes; against C B A only A is met, so kept is 1 and the
    // list is reset.
    for (const auto& r : recordings) {
        if (kept < m_rows.size() && m_rows[kept]->id() == r->id())
            ++kept;
    }
    if (kept != m_rows.size()) {
        beginResetModel();
        m_rows = recordings;
        m_shown.clear();
        for (const auto& r : m_rows)
            m_shown.push_back(shownOf(*r));
        endResetModel();
        return;
    }

    // Rows that came, in runs, where they belong; kept rows compared.
    size_t row = 0;
    for (size_t i = 0; i < recordings.size();) {
        if (row < m_rows.size() && m_rows[row]->id() == recordings[i]->id()) {
            // The same take may be a new object (the store loaded it again).
            m_rows[row] = recordings[i];
            const Shown now = shownOf(*recordings[i]);
            if (now.title != m_shown[row].title || now.duration != m_shown[row].duration) {
                m_shown[row] = now;
                const QModelIndex changed = index(int(row));
                emit dataChanged(changed, changed);
            }
            ++row;
            ++i;
            continue;
        }
        size_t runEnd = i;
        // With A C shown and A B D C incoming, the run covers 1 up to 3: rows 1 to 2 are inserted,
        // then row and i both stand at 3, on C.
        while (runEnd < recordings.size() && !(row < m_rows.size() && m_rows[row]->id() == recordings[runEnd]->id()))
            ++runEnd;
        beginInsertRows({}, int(row), int(row + (runEnd - i) - 1));
        for (size_t k = i; k < runEnd; ++k) {
            m_rows.insert(m_rows.begin() + qsizetype(row + (k - i)), recordings[k]);
            m_shown.insert(m_shown.begin() + qsizetype(row + (k - i)), shownOf(*recordings[k]));
        }
        endInsertRows();
        row += runEnd - i;
        i = runEnd;
    }
}

std::shared_ptr<RecordingItem> RecordingListModel::recordingAt(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    return m_rows[size_t(row)];
}

int RecordingListModel::rowOf(const QUuid& id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->id() == id)
            return int(i);
    }
    return -1;
}

int RecordingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordingListModel::data(const QModelIndex& index, int role) const
{
    const auto recording = recordingAt(index.row());
    if (!recording || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return recording->title();
    case RecordingRole:
        // Borrowed pointer: the model's hold on the record lasts only while it stays in m_rows, so
        // use it at once.
        return QVariant::fromValue(static_cast<void*>(recording.get()));
    case DurationRole:
        return recording->duration();
    case CreatedAtRole:
        return recording->createdAt();
    case FileUrlRole:
        return recording->fileURL();
    default:
        return {};
    }
}

} // namespace lunavek
