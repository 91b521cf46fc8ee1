#include "presentation/gadget_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <algorithm>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <functional>
#include <memory>

#include "data/models/server_model.h"

namespace {

ServerModel server(const QString& name, qint64 speed = 1) {
    ServerModel model;
    model.name = name;
    model.speed = speed;
    return model;
}

// "A B:5 C": servers by name, with a speed where given.
QList<ServerModel> servers(const QString& spec) {
    QList<ServerModel> list;
    for (const QString& part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(QLatin1Char(':'));
        list << server(fields.at(0), fields.size() > 1 ? fields.at(1).toLongLong() : 1);
    }
    return list;
}

QString describe(const QList<ServerModel>& list) {
    QStringList parts;
    for (const ServerModel& s : list) parts << s.name + QLatin1Char(':') + QString::number(s.speed);
    return parts.join(QLatin1Char(' '));
}

// What a view hears from the model, one line per notification.
class SignalLog : public QObject {
public:
    explicit SignalLog(QAbstractItemModel& model) {
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    lines << QStringLiteral("remove %1-%2").arg(first).arg(last);
                });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    lines << QStringLiteral("insert %1-%2").arg(first).arg(last);
                });
        connect(&model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex&, int first, int, const QModelIndex&, int row) {
                    lines << QStringLiteral("move %1->%2").arg(first).arg(row);
                });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    lines << QStringLiteral("change %1-%2").arg(from.row()).arg(to.row());
                });
        connect(&model, &QAbstractItemModel::modelReset, this,
                [this] { lines << QStringLiteral("reset"); });
    }
    QStringList lines;
};

class GadgetListModelTest : public ::testing::Test {
protected:
    GadgetListModel<ServerModel> model{&ServerModel::name};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    int nameRole() const { return model.roleNames().key("name"); }
    QString nameAt(const QModelIndex& index) const {
        return model.data(index, nameRole()).toString();
    }
    QString shown() const {
        QList<ServerModel> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows << model.data(model.index(row), GadgetListModelBase::kModelDataRole)
                        .value<ServerModel>();
        return describe(rows);
    }

    // Applies `next` and checks the rows, the count and that every kept row's persistent index
    // still points at the same server (a wrong move or remove would point it elsewhere).
    void applyAndCheck(const QList<ServerModel>& next) {
        std::vector<std::pair<QString, QPersistentModelIndex>> kept;
        for (int row = 0; row < model.rowCount(); ++row)
            kept.emplace_back(nameAt(model.index(row)), QPersistentModelIndex(model.index(row)));
        QStringList nextNames;
        for (const ServerModel& s : next) nextNames << s.name;

        model.setItems(next);

        EXPECT_EQ(shown(), describe(next));
        EXPECT_EQ(model.count(), next.size());
        // Rows with one identity are replaced by a reset, which ends every persistent index.
        if (QSet<QString>(nextNames.begin(), nextNames.end()).size() != nextNames.size()) return;
        for (const auto& [name, index] : kept) {
            if (nextNames.contains(name)) {
                ASSERT_TRUE(index.isValid()) << name.toStdString();
                EXPECT_EQ(nameAt(index), name);
                EXPECT_EQ(index.row(), nextNames.indexOf(name));
            } else {
                EXPECT_FALSE(index.isValid()) << name.toStdString();
            }
        }
    }
};

TEST_F(GadgetListModelTest, ReplacingTheListAppliesTheFewestRowChanges) {
    struct Case {
        const char* what;
        const char* before;
        const char* after;
        QStringList signalLines;
    };
    const Case cases[] = {
        {"insert", "A B C", "A X B C", {"insert 1-1"}},
        {"insert a block", "A", "X Y A", {"insert 0-1"}},
        {"remove a block", "A B C D", "A D", {"remove 1-2"}},
        {"remove runs, from the end",
         "A B C D E",
         "B D",
         {"remove 4-4", "remove 2-2", "remove 0-0"}},
        {"move first to last", "A B C D", "B C D A", {"move 0->4"}},
        {"move last to first", "A B C D", "D A B C", {"move 3->0"}},
        {"swap", "A B", "B A", {"move 0->2"}},
        {"change", "A:1 B:2 C:3", "A:1 B:5 C:3", {"change 1-1"}},
        {"change a run", "A:1 B:2 C:3", "A:9 B:9 C:3", {"change 0-1"}},
        {"identical", "A B C", "A B C", {}},
        {"empty to full", "", "A B C", {"insert 0-2"}},
        {"full to empty", "A B C", "", {"remove 0-2"}},
        {"everything at once",
         "A B C D",
         "D X A:7 C",
         {"remove 1-1", "move 2->0", "insert 1-1", "change 2-2"}},
        // Two rows with one identity cannot be told apart: the view starts over.
        {"duplicate identity", "A B", "A A", {"reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.setItems(servers(QString::fromLatin1(c.before)));
        SignalLog log(model);
        QSignalSpy countChanges(&model, &GadgetListModelBase::countChanged);

        applyAndCheck(servers(QString::fromLatin1(c.after)));

        EXPECT_EQ(log.lines, c.signalLines);
        const bool countDiffers = servers(QString::fromLatin1(c.before)).size() !=
                                  servers(QString::fromLatin1(c.after)).size();
        EXPECT_EQ(countChanges.size(), countDiffers ? 1 : 0);
    }
}

// Random lists (shuffled, narrowed, widened, with changed speeds) against the tester, the rows
// shown and the persistent indexes; and each kept row moves at most once.
TEST_F(GadgetListModelTest, RandomReplacementsKeepTheModelConsistent) {
    QRandomGenerator random(20240611);
    const QStringList pool{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    for (int round = 0; round < 400; ++round) {
        QStringList names = pool;
        for (qsizetype i = names.size() - 1; i > 0; --i)
            names.swapItemsAt(i, random.bounded(int(i) + 1));
        names = names.mid(0, random.bounded(int(pool.size()) + 1));
        QList<ServerModel> next;
        for (const QString& name : names) next << server(name, random.bounded(3));

        SignalLog log(model);
        applyAndCheck(next);
        EXPECT_FALSE(log.lines.contains(QStringLiteral("reset")));
        const qsizetype moves =
            std::count_if(log.lines.begin(), log.lines.end(),
                          [](const QString& line) { return line.startsWith(u"move "); });
        EXPECT_LE(moves, model.rowCount());
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round << ": " << describe(next).toStdString();
            break;
        }
    }
}

// A search over many rows changes them in hundreds of places. Told to, the model keeps every row
// it can (a view keeps their delegates) and changes their content in one span instead of
// starting over; by default it starts over.
TEST_F(GadgetListModelTest, AScatteredChangeRewritesTheRowsInPlaceWhenAsked) {
    QList<ServerModel> many;
    for (int i = 0; i < 300; ++i) many << server(QStringLiteral("S%1").arg(i), i % 7);
    QList<ServerModel> everyThird;
    for (int i = 0; i < many.size(); i += 3) everyThird << many[i];
    QList<ServerModel> everyThirdChanged = everyThird;
    for (ServerModel& s : everyThirdChanged) s.speed += 1;
    // The first 40 rows stay as they are; the rest narrowed.
    QList<ServerModel> headKept = many.mid(0, 40);
    for (int i = 40; i < many.size(); i += 5) headKept << many[i];
    // Other rows above, then the rows that stood at those places already.
    QList<ServerModel> tailKept;
    for (int i = 100; i < 280; i += 3) tailKept << many[i];
    tailKept << many.mid(60, 30);
    struct Case {
        const char* what;
        QList<ServerModel> before;
        QList<ServerModel> after;
        bool inPlace;
        QStringList signalLines;
    };
    const Case cases[] = {
        {"narrowed", many, everyThird, true, {"remove 100-299", "change 1-99"}},
        {"widened", everyThird, many, true, {"change 1-99", "insert 100-299"}},
        {"narrowed with new content",
         many,
         everyThirdChanged,
         true,
         {"remove 100-299", "change 0-99"}},
        {"the head kept", many, headKept, true, {"remove 92-299", "change 41-91"}},
        {"the tail kept", many, tailKept, true, {"remove 90-299", "change 0-59"}},
        {"not asked", many, everyThird, false, {"reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GadgetListModel<ServerModel> rows{&ServerModel::name};
        QAbstractItemModelTester rowsTester(&rows,
                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        rows.setScatteredInPlace(c.inPlace);
        rows.setItems(c.before);
        SignalLog log(rows);
        QSignalSpy countChanges(&rows, &GadgetListModelBase::countChanged);

        rows.setItems(c.after);

        EXPECT_EQ(log.lines, c.signalLines);
        EXPECT_EQ(countChanges.size(), 1);
        QList<ServerModel> shownRows;
        for (int row = 0; row < rows.rowCount(); ++row)
            shownRows << rows.data(rows.index(row), GadgetListModelBase::kModelDataRole)
                             .value<ServerModel>();
        EXPECT_EQ(describe(shownRows), describe(c.after));
        // The rows go on to the next change with their identities.
        rows.setItems(c.before);
        EXPECT_EQ(rows.count(), c.before.size());
    }
}

TEST_F(GadgetListModelTest, AListSetWhileOneIsAppliedFollowsItInsteadOfBreakingIt) {
    // A view that reacts to an inserted row by setting a newer list (a page that opens a popup
    // as it is built) gets that list applied right after the current one.
    model.setItems(servers("A"));
    bool reacted = false;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] {
        if (reacted) return;
        reacted = true;
        model.setItems(servers("A B C:7"));
    });
    model.setItems(servers("A B"));
    EXPECT_TRUE(reacted);
    EXPECT_EQ(shown(), "A:1 B:1 C:7");
    EXPECT_EQ(model.count(), 3);
}

TEST_F(GadgetListModelTest, RowsOfferTheWholeValueAndEachProperty) {
    ServerModel berlin = server("Berlin", 42);
    berlin.location = QStringLiteral("de");
    berlin.isAvailable = false;
    model.setItems({berlin});

    const QHash<int, QByteArray> roles = model.roleNames();
    const QModelIndex row = model.index(0);
    EXPECT_EQ(model.data(row, roles.key("modelData")).value<ServerModel>().location, "de");
    EXPECT_EQ(model.data(row, roles.key("name")).toString(), "Berlin");
    EXPECT_EQ(model.data(row, roles.key("speed")).toLongLong(), 42);
    EXPECT_EQ(model.data(row, roles.key("isAvailable")).toBool(), false);
    // Computed properties too.
    EXPECT_EQ(model.data(row, roles.key("isWhiteList")).toBool(), false);
    EXPECT_FALSE(model.data(row, Qt::UserRole + 1000).isValid());
}

// A change only in a field that identity ignores still reaches the row.
TEST_F(GadgetListModelTest, ContentComparisonSeesEveryProperty) {
    ServerModel before = server("A");
    struct Case {
        const char* what;
        std::function<void(ServerModel&)> change;
    };
    const Case cases[] = {
        {"location", [](ServerModel& s) { s.location = QStringLiteral("fr"); }},
        {"availability", [](ServerModel& s) { s.isAvailable = false; }},
        {"translations", [](ServerModel& s) { s.nameTranslations.insert("ru", "Эй"); }},
        {"icon", [](ServerModel& s) { s.icon = QStringLiteral("x.svg"); }},
        {"type", [](ServerModel& s) { s.type = PlanCallbackType::premium; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.setItems({before});
        ServerModel after = before;
        c.change(after);
        SignalLog log(model);
        model.setItems({after});
        EXPECT_EQ(log.lines, QStringList{"change 0-0"});
    }
}

}  // namespace
