// Web pages and downloads: a blocking fetch over http or https with a time
// limit, and a way to wait for slow work without freezing the window.
// Nothing here shows a dialog.
#pragma once

#include "platform/expected.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>

namespace web {

inline constexpr std::chrono::milliseconds kDefaultTimeLimit{30000};
inline constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
inline constexpr int kMaxRedirects = 5;

// What a fetch brought. ok only for a complete body with a status below 400;
// an error page keeps its status and body.
struct FetchResult {
    bool ok = false;
    long status = 0; // last HTTP status; 0 when no answer came
    QByteArray bytes;
    QString contentType;    // the Content-Type header as sent, empty when none
    QString error;          // why it failed, for a message
    bool noLibrary = false; // failed because libcurl could not be loaded: no address is to blame
    bool tooLarge = false;  // failed because the body passed the size limit: it came, so the address answers

    // A failure the address may be to blame for: it could not be reached,
    // was not found or answered with an error.
    bool addressMayBeAtFault() const { return !ok && !noLibrary && !tooLarge; }
};

// An address the loader accepts: http:// or https:// followed by something.
bool isWebAddress(const QString& url);

// Loads `url`, following at most 5 redirects, within `timeLimit` in all,
// the connection included. A proxy comes from the
// environment as libcurl reads it; loopback addresses never use one. Bodies
// over 16 MiB fail. Raising `stop` from any thread ends the transfer within
// a twentieth of a second, as failed. Safe to call from any thread.
FetchResult fetch(const QString& url, std::chrono::milliseconds timeLimit = kDefaultTimeLimit,
                  const std::atomic<bool>* stop = nullptr);

// Asks for `url`'s headers only, as fetch() does the whole: whether the
// address answers with something to download. A server that refuses the
// request for headers alone (HTTP 405 or 501) counts as answering.
FetchResult reach(const QString& url, std::chrono::milliseconds timeLimit = kDefaultTimeLimit,
                  const std::atomic<bool>* stop = nullptr);

// Runs `job` on a thread of its own and returns once it has finished. Until
// then the calling thread keeps processing its events (paints, timers, and
// user input unless the caller holds it back), so a window stays alive.
void runOffThread(const std::function<void()>& job);

} // namespace web
