#pragma once

#include <QAbstractListModel>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

namespace lunavek {

class ScriptItem;

// The rows of a list of scripts, for a list view and its delegate. Setting a
// new list changes the rows by the smallest steps it can tell (rows that
// left, a new order, rows that came), so the view keeps its current row,
// its selection and its scroll position; a list with the same rows only
// asks for a repaint. Also keeps each script's character count until its
// body changes, so painting a row never counts a long body twice.
// Main thread only.
class ScriptListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The row's ScriptItem* (owned by the model's list).
        ScriptRole = Qt::UserRole + 1,
        // The body's length in user-perceived characters.
        CharacterCountRole,
    };

    using Scripts = std::vector<std::shared_ptr<ScriptItem>>;

    explicit ScriptListModel(QObject* parent = nullptr);
    ~ScriptListModel() override;

    void setScripts(const Scripts& scripts);
    const Scripts& scripts() const { return m_rows; }
    // The script of a row; none outside the list.
    std::shared_ptr<ScriptItem> scriptAt(int row) const;
    // The row of a script, or -1.
    int rowOf(const ScriptItem* script) const;
    qsizetype characterCount(const ScriptItem& script) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Count {
        QString body;
        qsizetype count = 0;
        bool valid = false;
    };

    void rebuildRows();

    Scripts m_rows;
    std::unordered_map<const ScriptItem*, int> m_rowOf;
    mutable std::unordered_map<const ScriptItem*, Count> m_counts;
};

} // namespace lunavek
