// A main-window fixture for the online work: a loopback server to serve the
// pages, and the window opened with the update reaching two years back.
#pragma once

#include "support/loopbackServer.h"
#include "support/ui_mainWindowFixture.h"

class OnlineWindowFixture : public MainWindowFixture {
protected:
    // useGame() once the server is known to listen.
    void useGameOnline(const GameProfile& profile) {
        ASSERT_TRUE(server.ok());
        useGame(profile);
    }
    // Pages that come are read well within the limit, which only guards
    // against a hang; a test of a page that never comes sets a short one.
    frmMain& open() { return openOnline(); }

    LoopbackServer server;
};
