#pragma once

#include "platform/async/Error.h"
#include "platform/store/Schema.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace lunavek::platform {

class PersistentObject;

// Which records a fetch selects: every condition must hold. Attributes are
// named as in the entity description; values always reach SQL as bound
// parameters, never as text of the statement.
class Predicate {
public:
    enum class Operator { isNull, isNotNull, equals };
    struct Condition {
        QString attribute;
        Operator op = Operator::equals;
        QVariant value;
    };

    // Every record.
    Predicate() = default;
    static Predicate all() { return {}; }
    static Predicate isNull(const QString& attribute);
    static Predicate isNotNull(const QString& attribute);
    // Exact equality; strings compare code unit by code unit.
    static Predicate equals(const QString& attribute, const QVariant& value);

    // Both predicates at once.
    Predicate operator&&(const Predicate& other) const;

    const std::vector<Condition>& conditions() const { return m_conditions; }

private:
    std::vector<Condition> m_conditions;
};

struct SortDescriptor {
    QString attribute;
    bool ascending = true;

    static SortDescriptor forward(const QString& attribute) { return { attribute, true }; }
    static SortDescriptor reverse(const QString& attribute) { return { attribute, false }; }
};

// What to fetch: the records matching the predicate, in the order of the sort
// descriptors, at most fetchLimit of them. Records that compare equal under
// every descriptor (or when there is none) keep the store's own order: older
// rows first, then unsaved inserts in the order they were inserted.
struct FetchDescriptor {
    Predicate predicate;
    std::vector<SortDescriptor> sortBy;
    std::optional<int> fetchLimit;
};

// A descriptor checked against one entity, ready to run in SQL and in memory.
// Used by the context and its live queries.
class ResolvedFetch {
public:
    static Expected<ResolvedFetch> resolve(const EntityDescription& entity, const FetchDescriptor& descriptor);

    const EntityDescription& entity() const { return *m_entity; }
    const std::optional<int>& fetchLimit() const { return m_limit; }
    // The WHERE clause (without the keyword), empty for every record, and the
    // values to bind to its parameters ?1, ?2, ... in order.
    const QByteArray& whereClause() const { return m_where; }
    const std::vector<std::pair<AttributeType, QVariant>>& parameters() const { return m_parameters; }

    // The predicate applied to the values the record holds in memory.
    bool matches(const PersistentObject& object) const;
    // Strict weak order of the sort descriptors, ties broken by store order.
    bool lessThan(const PersistentObject& a, const PersistentObject& b) const;

private:
    struct Term {
        int attribute;
        Predicate::Operator op;
        QVariant value;
    };
    struct Key {
        int attribute;
        bool ascending;
    };
    const EntityDescription* m_entity = nullptr;
    std::vector<Term> m_terms;
    std::vector<Key> m_keys;
    std::optional<int> m_limit;
    QByteArray m_where;
    std::vector<std::pair<AttributeType, QVariant>> m_parameters;
};

} // namespace lunavek::platform
