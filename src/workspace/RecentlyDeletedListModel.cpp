/*
 * Turns the scripts and recordings it is handed into one flat list of rows, a header before each
 * non-empty part, and brings the shown list to that state by the smallest row changes it can.
 * setRecords builds the complete new list, and applyRows compares it with m_rows, announcing
 * removals first, then insertions, then changed contents. The read methods answer from m_rows
 * alone, so a change in the records shows only after the next setRecords.
 */
#include "workspace/RecentlyDeletedListModel.h"

#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"

#include <algorithm>

namespace lunavek {

namespace {

// The title as stored when it has any character (spaces count), else the
// untitled text.
QString shownTitle(const QString& title, const char* untitledKey, const QLocale& locale)
{
    return title.isEmpty() ? appLocalizedString(QString::fromUtf8(untitledKey), locale) : title;
}

} // namespace

RecentlyDeletedListModel::RecentlyDeletedListModel(QObject* parent) : QAbstractListModel(parent) { }

RecentlyDeletedListModel::~RecentlyDeletedListModel() = default;

void RecentlyDeletedListModel::setRecords(const std::vector<std::shared_ptr<ScriptItem>>& scripts,
    const std::vector<std::shared_ptr<RecordingItem>>& recordings, const QLocale& locale)
{
    std::vector<Row> rows;
    // An empty part adds nothing, not even its header, so a header is always followed by at least
    // one record.
    auto addPart = [&](const char* headerKey, const auto& records, const char* untitledKey) {
        if (records.empty())
            return;
        const Kind kind
            = std::is_same_v<std::decay_t<decltype(*records.front())>, ScriptItem> ? Kind::script : Kind::recording;
        rows.push_back({ Kind::header, appLocalizedString(QString::fromUtf8(headerKey), locale), {} });
        rows.back().part = kind;
        const std::size_t first = rows.size();
        for (const auto& record : records) {
            rows.push_back({ kind, shownTitle(record->title(), untitledKey, locale), Record(record) });
            rows.back().part = kind;
        }
        // Indexed rather than held by reference, because push_back may move the rows. A part with
        // a single record has both first and last set on that row.
        rows[first].first = true;
        rows.back().last = true;
    };
    addPart(LUNAVEK_KEY("文稿"), scripts, LUNAVEK_KEY("未命名文稿"));
    addPart(LUNAVEK_KEY("视频"), recordings, LUNAVEK_KEY("未命名视频"));

    applyRows(std::move(rows));
}

void RecentlyDeletedListModel::applyRows(std::vector<Row> rows)
{
    // Rows that left go, and rows that came are put in, as such: the list
    // keeps the keyboard's place, the hover and the scroll offset, and the
    // list view moves its current row on from removed ones.
    auto contains = [](const std::vector<Row>& list, const Row& row) {
        return std::any_of(list.begin(), list.end(), [&](const Row& other) { return other.sameRowAs(row); });
    };
    // Walks from the end so that a removal leaves the positions still to visit unchanged, and
    // takes neighbouring rows out in one step. With old rows H, A, B, C and new rows H, C, it
    // keeps C, removes 1 to 2 together, and goes on at 0.
    for (int end = int(m_rows.size()) - 1; end >= 0;) {
        if (contains(rows, m_rows[std::size_t(end)])) {
            --end;
            continue;
        }
        int start = end;
        while (start > 0 && !contains(rows, m_rows[std::size_t(start) - 1]))
            --start;
        beginRemoveRows({}, start, end);
        m_rows.erase(m_rows.begin() + start, m_rows.begin() + end + 1);
        endRemoveRows();
        end = start - 1;
    }
    // The rows that stay keep their order (the lists are sorted the same
    // way); should they not, the list starts afresh.
    std::vector<Row> staying;
    for (const Row& row : rows)
        if (contains(m_rows, row))
            staying.push_back(row);
    bool sameOrder = staying.size() == m_rows.size();
    for (std::size_t i = 0; sameOrder && i < staying.size(); ++i)
        sameOrder = staying[i].sameRowAs(m_rows[i]);
    if (!sameOrder) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // Rows before at already agree in both lists. With H, A, C shown and H, A, B, C wanted, at
    // stops at 2, end runs to 3 where C matches again, and row 2 alone is inserted.
    for (std::size_t at = 0; at < rows.size();) {
        if (at < m_rows.size() && m_rows[at].sameRowAs(rows[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < rows.size() && !(at < m_rows.size() && m_rows[at].sameRowAs(rows[end])))
            ++end;
        beginInsertRows({}, int(at), int(end) - 1);
        m_rows.insert(m_rows.begin() + qsizetype(at), rows.begin() + qsizetype(at), rows.begin() + qsizetype(end));
        endInsertRows();
        at = end;
    }
    // Texts (a rename, another language) and the ends of the parts' cards.
    m_rows = std::move(rows);
    // Both lists now have the same rows in the same places, so replacing the contents needs no row
    // signals. An empty list has no valid index to report.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

RecentlyDeletedListModel::Kind RecentlyDeletedListModel::kindAt(int row) const
{
    return m_rows.at(std::size_t(row)).kind;
}

// The reference points into m_rows and does not outlive the next setRecords. A header gives the
// empty record it was built with.
const RecentlyDeletedListModel::Record& RecentlyDeletedListModel::recordAt(int row) const
{
    return m_rows.at(std::size_t(row)).record;
}

// Gives 1 for a filled list, since row 0 is a header, and -1 for an empty one.
int RecentlyDeletedListModel::firstRecordRow() const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind != Kind::header)
            return int(i);
    return -1;
}

int RecentlyDeletedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecentlyDeletedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.text;
    case KindRole:
        return int(row.kind);
    case FirstInSectionRole:
        return row.first;
    case LastInSectionRole:
        return row.last;
    default:
        return {};
    }
}

// Headers are neither enabled nor selectable, which keeps them from being chosen like a record.
Qt::ItemFlags RecentlyDeletedListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || kindAt(index.row()) == Kind::header)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace lunavek
