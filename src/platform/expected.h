// The one shape of an operation that can fail: its value, or the reason it
// failed as a message. The reason is what the user is told (or the system's
// own words that a caller puts into its message); an empty reason means a
// failure that needs no message, such as a question the user cancelled.
//
//     Expected<int> count(...);             // a value or a reason
//     Expected<> write(...);                // nothing or a reason
//     if (!result) show(result.error());
//     return failure(QStringLiteral("..."));
#pragma once

#include <QString>

#include <expected>
#include <utility>

template <class T = void> using Expected = std::expected<T, QString>;

// The failed outcome of any Expected<T>, carrying `message`.
inline std::unexpected<QString> failure(QString message) {
    return std::unexpected<QString>(std::move(message));
}

// The reason of a failed outcome, or an empty text when it succeeded: for a
// caller that keeps going and only remembers what went wrong.
template <class T> QString errorOf(const Expected<T>& result) {
    return result ? QString() : result.error();
}
