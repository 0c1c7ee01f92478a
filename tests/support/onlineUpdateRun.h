// The online history update run end to end, as the update button runs it,
// against the results site at `address` (the loopback server of a test), and
// the fixture of the update's tests: a program folder of one game and a
// loopback results site.
#pragma once

#include "app/sharedState.h"
#include "history/history.h"
#include "history/onlineUpdate.h"
#include "model/gameProfile.h"
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/tempProgram.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace db {
class Database;
}

// Whether the update goes on to the page of `year`: false stops it there,
// as 停止 does.
using GoOn = std::function<bool(int year)>;

// Plans, fetches and stores; a plan that cannot be made fails the test and
// stores nothing. `goOn` is asked before each page; each page comes, and is
// read, within `pageLimit`, as the window's update does: only a test of a
// page that never comes or is never read needs a short one. `oldDraws` says
// what becomes of draws older than the kept years.
UpdateOutcome runOnlineUpdate(db::Database& database, const GameProfile& p, int updateYears, int currentYear,
                              const QString& address, int lotteryKind = 0, const GoOn& goOn = {},
                              std::chrono::milliseconds pageLimit = web::kDefaultTimeLimit,
                              OldDraws oldDraws = OldDraws::Purge);

// Lists compared as text, so that a failure reads.
std::string listText(const QStringList& list);

// The issues of `year` from serial `first` to `last`: "2018001" ...
QStringList yearIssues(int year, int first, int last);

// A program folder of `profile`'s game and a loopback results site, both
// fresh at the start and at each restart().
class OnlineUpdateFixture : public ::testing::Test {
protected:
    explicit OnlineUpdateFixture(const GameProfile& p) : profile(&p) {}
    void SetUp() override { restart(); }

    // A fresh program folder and server, for each case of a table.
    void restart();
    const GameProfile& game() const { return *profile; }
    // Stores draws as the typed entry would, chained in issue order.
    void seed(const std::vector<PageDraw>& draws);
    // The stored history.
    History stored();

    const GameProfile* profile;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<TempProgram> program;
};
